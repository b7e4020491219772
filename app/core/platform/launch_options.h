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
    // Why the arguments cannot be followed, one line; none when all were understood.
    std::optional<QString> problem;

    // The arguments after the program's name.
    static LaunchOptions parse(const QStringList& arguments);
    // The help text, one option a line, ending with a newline.
    static QString helpText();
};

}  // namespace zorbel
