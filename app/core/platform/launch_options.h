#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace zorbel {

// What the command line asks of this launch. Every setting lives in the preferences; the only
// options are a toggle of tracking, for desktops where no program can hold a system-wide
// shortcut (a key bound to `zorbel --toggle` in the desktop's own settings does the same), and
// the help.
struct LaunchOptions {
    bool toggle = false;
    bool help = false;
    // The first argument that is not an option of ours (an empty one included); none when all
    // were understood.
    std::optional<QString> unknown;

    // The arguments after the program's name.
    static LaunchOptions parse(const QStringList& arguments);
    // The help text, one option a line, ending with a newline.
    static QString helpText();
};

}  // namespace zorbel
