/*
 * Turns the command line into flags in one pass and holds the help text; nothing is printed or
 * acted on here, which is left to the caller.
 */
#include "core/platform/launch_options.h"

namespace zorbel {

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
    LaunchOptions options;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--toggle")) {
            options.toggle = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (!options.unknown) {
            // Keeps the first unrecognised argument and passes over later ones: "--foo --bar
            // --help" leaves "--foo" here and still sets help, because the loop never stops early.
            // Matching is exact and case-sensitive, so "--Toggle" ends up here too.
            options.unknown = argument;
        }
    }
    return options;
}

QString LaunchOptions::helpText() {
    return QStringLiteral("Usage: zorbel [--toggle]\n"
                          "A desktop time tracker.\n"
                          "\n"
                          "  --toggle   start or stop tracking in the running Zorbel (starting Zorbel and\n"
                          "             tracking when none is running); bind it to a key in the desktop's\n"
                          "             keyboard settings where Alt+Shift+A cannot be used\n"
                          "  -h, --help show this help and exit\n");
}

}  // namespace zorbel
