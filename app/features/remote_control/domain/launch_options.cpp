#include "features/remote_control/domain/launch_options.h"

#include <algorithm>

#include <QCommandLineParser>

namespace zorbel {
namespace {

QString unknownOption(const QString& argument) {
    return QStringLiteral("unknown option '%1' (zorbel --help lists the options)").arg(argument);
}

// The argument as typed that the parser did not know (it reports names without their dashes).
QString typedArgument(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments) {
        QString bare = argument;
        while (bare.startsWith(u'-')) bare.remove(0, 1);
        if (bare.section(u'=', 0, 0) == name) return argument;
    }
    return name;
}

}  // namespace

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
    const QCommandLineOption toggle(QStringLiteral("toggle"));
    const QCommandLineOption start(QStringLiteral("start"), QString(), QStringLiteral("name"));
    const QCommandLineOption stop(QStringLiteral("stop"));
    const QCommandLineOption status(QStringLiteral("status"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption launchedByCommand(launchedByCommandOption());
    QCommandLineParser parser;
    parser.addOptions({toggle, start, stop, status, json, help, launchedByCommand});

    LaunchOptions options;
    if (!parser.parse(QStringList{QStringLiteral("zorbel")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        options.problem = unknown.isEmpty() ? parser.errorText()
                                            : unknownOption(typedArgument(arguments, unknown.first()));
        return options;
    }
    options.help = parser.isSet(help);
    options.toggle = parser.isSet(toggle);
    if (parser.isSet(start)) options.start = parser.value(start);
    options.stop = parser.isSet(stop);
    options.status = parser.isSet(status);
    options.json = parser.isSet(json);
    options.launchedByCommand = parser.isSet(launchedByCommand);
    if (!parser.positionalArguments().isEmpty()) {
        options.problem = unknownOption(parser.positionalArguments().first());
    } else if (int(options.toggle) + int(options.start.has_value()) + int(options.stop) + int(options.status) > 1) {
        options.problem = QStringLiteral("give one of --toggle, --start, --stop and --status");
    } else if (options.json && !options.status) {
        options.problem = QStringLiteral("--json goes with --status");
    }
    return options;
}

QString LaunchOptions::launchedByCommandOption() { return QStringLiteral("launched-by-command"); }

QStringList LaunchOptions::withoutCommands(QStringList arguments) {
    arguments.removeAll(QStringLiteral("--toggle"));
    arguments.removeAll(QStringLiteral("--") + launchedByCommandOption());
    const qsizetype start = arguments.indexOf(QStringLiteral("--start"));
    if (start >= 0) arguments.remove(start, std::min<qsizetype>(2, arguments.size() - start));
    arguments.removeIf([](const QString& argument) { return argument.startsWith(QStringLiteral("--start=")); });
    return arguments;
}

QString LaunchOptions::helpText() {
    return QStringLiteral("Usage: zorbel [--toggle | --start NAME | --stop | --status [--json]]\n"
                          "A desktop time tracker.\n"
                          "\n"
                          "  --toggle        start or stop tracking in the running Zorbel (starting Zorbel and\n"
                          "                  tracking when none is running); bind it to a key in the desktop's\n"
                          "                  keyboard settings where Alt+Shift+A cannot be used\n"
                          "  --start NAME    track the project NAME, or the task \"Project/Task\" (names match\n"
                          "                  whatever their case); starts Zorbel when none is running\n"
                          "  --stop          stop tracking\n"
                          "  --status        print what is being tracked and today's total, in one line\n"
                          "  --json          with --status: print one JSON object for a status bar\n"
                          "  -h, --help      show this help and exit\n");
}

}  // namespace zorbel
