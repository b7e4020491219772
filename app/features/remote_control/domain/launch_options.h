#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace zorbel {

// What the command line asks of this launch. Every setting lives in the preferences; the options
// drive tracking in the running instance from outside the window (a terminal, a status bar, a key
// bound in the desktop's own settings where no program can hold a system-wide shortcut), and
// give the help.
struct LaunchOptions {
    bool toggle = false;
    // "Project" or "Project/Task", as typed.
    std::optional<QString> start;
    bool stop = false;
    bool status = false;
    // With status: one JSON object instead of a line for people.
    bool json = false;
    bool help = false;
    // Started by a --start or --toggle that found no Zorbel running, which then asks this one
    // as a later launch would (not in the help).
    bool launchedByCommand = false;
    // Why the arguments cannot be followed, one line; none when all were understood.
    std::optional<QString> problem;

    // The arguments after the program's name.
    static LaunchOptions parse(const QStringList& arguments);
    // The help text, one option a line, ending with a newline.
    static QString helpText();
    // The option that marks a launch made for a command.
    static QString launchedByCommandOption();
    // `arguments` without what asks for tracking (--toggle, --start NAME) or marks a launch made
    // for it: what a Zorbel started on their behalf, or started again, is given.
    static QStringList withoutCommands(QStringList arguments);
};

}  // namespace zorbel
