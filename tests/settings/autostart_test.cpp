#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/platform/autostart_entry_xdg.h"
#include "features/settings/data/launch_at_startup_autostart_service.h"

using zorbel::AutostartEntry;
using zorbel::AutostartPlatformError;
using zorbel::LaunchAtStartupAutostartService;
using zorbel::XdgAutostartEntry;

namespace {

// The real service on the real XDG backend, with the config home pointed at a temporary
// directory for the duration of each test.
class XdgAutostart : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so the old value is kept for TearDown. The
    // flag is needed because qgetenv returns an empty array both for an unset variable and for one
    // set to nothing.
    void SetUp() override {
        ASSERT_TRUE(configHome.isValid());
        _savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        _hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    }
    void TearDown() override {
        if (_hadConfigHome)
            qputenv("XDG_CONFIG_HOME", _savedConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QString entryPath() const { return configHome.filePath(QStringLiteral("autostart/zorbel.desktop")); }

    // A file that cannot be opened reads as empty text, which makes the content checks fail and
    // not crash.
    QByteArray entryText() const {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Fatal assertions need a function returning void, and they leave just this helper, not the
    // calling test. The file is closed, and so flushed, when the helper returns, before the
    // service reads it.
    void plantEntry(const QByteArray& text) const {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(entryPath()).absolutePath()));
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    LaunchAtStartupAutostartService readyService() {
        LaunchAtStartupAutostartService service;
        service.setup(QStringLiteral("Zorbel"), executable);
        return service;
    }

    QTemporaryDir configHome;
    // The space is deliberate: it forces quoting, which the Exec checks depend on.
    const QString executable = QStringLiteral("/opt/Zorbel App/bin/zorbel");

private:
    QByteArray _savedConfigHome;
    bool _hadConfigHome = false;
};

TEST_F(XdgAutostart, BeforeSetupItHasNoAnswerAndChangesNothing) {
    LaunchAtStartupAutostartService service;
    EXPECT_FALSE(service.isReady());
    // No value means "cannot tell", which is different from false, "known to be disabled".
    EXPECT_EQ(service.isEnabled(), std::nullopt);
    service.setEnabled(true);
    EXPECT_FALSE(QFile::exists(entryPath()));
}

TEST_F(XdgAutostart, EnableWritesAnEntryThatStartsThisExecutableAndDisableRemovesIt) {
    LaunchAtStartupAutostartService service = readyService();
    EXPECT_TRUE(service.isReady());
    EXPECT_EQ(service.isEnabled(), false);

    service.setEnabled(true);
    EXPECT_EQ(service.isEnabled(), true);
    const QByteArray text = entryText();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.constData();
    // The newlines on both sides make this match a whole line, not part of a longer value.
    EXPECT_TRUE(text.contains("\nType=Application\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nName=Zorbel\n")) << text.constData();
    // The path has a space, so the whole argument is quoted.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Zorbel App/bin/zorbel\"\n")) << text.constData();

    service.setEnabled(true);  // again: still one entry, still enabled
    EXPECT_EQ(service.isEnabled(), true);

    service.setEnabled(false);
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_EQ(service.isEnabled(), false);
    service.setEnabled(false);  // nothing to remove is fine
    EXPECT_EQ(service.isEnabled(), false);
}

TEST_F(XdgAutostart, WithoutXdgConfigHomeTheEntryGoesUnderHomeConfig) {
    qunsetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    // TearDown restores XDG_CONFIG_HOME but not HOME, so HOME is put back at the end of this test.
    // The checks in between are non-fatal, so a failed one still reaches that line.
    qputenv("HOME", QFile::encodeName(configHome.path()));
    EXPECT_EQ(XdgAutostartEntry::defaultAutostartDir(), configHome.filePath(QStringLiteral(".config/autostart")));
    // A relative value is invalid and ignored.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(XdgAutostartEntry::defaultAutostartDir(), configHome.filePath(QStringLiteral(".config/autostart")));
    qputenv("HOME", savedHome);
}

TEST_F(XdgAutostart, AnEntryTheUserSwitchedOffCountsAsDisabled) {
    const QByteArray exec = "Exec=\"/opt/Zorbel App/bin/zorbel\"\n";
    // Each text is planted over the previous one and read by the same service, so an answer
    // remembered from an earlier case would show up as a failure.
    const struct {
        const char* name;
        QByteArray text;
        bool enabled;
    } cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\n" + exec, true},
        {"Hidden=true", "[Desktop Entry]\n" + exec + "Hidden=true\n", false},
        {"Hidden=false", "[Desktop Entry]\n" + exec + "Hidden=false\n", true},
        {"GNOME switch off", "[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n", false},
        {"GNOME switch on", "[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=true\n", true},
        {"spaces around =", "[Desktop Entry]\n" + exec + "Hidden = true\n", false},
        {"keys of another group", "[Desktop Entry]\n" + exec + "[Desktop Action x]\nHidden=true\n", true},
        {"Exec only in another group", "[Desktop Entry]\nType=Application\n[Desktop Action x]\n" + exec, false},
        {"no Exec", "[Desktop Entry]\nType=Application\n", false},
        {"empty file", "", false},
    };
    LaunchAtStartupAutostartService service = readyService();
    for (const auto& c : cases) {
        plantEntry(c.text);
        EXPECT_EQ(service.isEnabled(), c.enabled) << c.name;
    }
}

TEST_F(XdgAutostart, OnlyAnEntryForExactlyThisExecutableCountsAsEnabled) {
    // These are the raw bytes after "Exec=", with C++ escaping on top: the second case holds \s in
    // the file, which stands for a space and so leaves two arguments. Extra arguments also
    // disqualify an entry, while blanks around the value do not.
    const struct {
        const char* exec;
        bool enabled;
    } cases[] = {
        {"\"/opt/Zorbel App/bin/zorbel\"", true},
        {"/opt/Zorbel\\sApp/bin/zorbel", false},  // unquoted space splits the command
        {"/opt/Zorbel\\\\ App/bin/zorbel", false},
        {"\"/opt/Zorbel App/bin/zorbel\" --minimized", false},
        {"\"/opt/Zorbel App/bin/zorbel-old\"", false},
        {"/usr/bin/zorbel", false},
        {"\"/opt/Zorbel App/bin/zorbel", false},  // unterminated quote
        {"  \"/opt/Zorbel App/bin/zorbel\"  ", true},
    };
    LaunchAtStartupAutostartService service = readyService();
    for (const auto& c : cases) {
        // The value is written by hand and not through execValue, so the reader is tested apart
        // from the writer.
        plantEntry("[Desktop Entry]\nExec=" + QByteArray(c.exec) + "\n");
        EXPECT_EQ(service.isEnabled(), c.enabled) << c.exec;
    }
}

// Two layers of escaping apply. Inside quotes, a dollar, backtick, quote or backslash gets a
// backslash; then the file's string rules double every backslash. So a$b becomes a\$b and then
// a\\$b, and a single backslash ends up as four. A percent sign is doubled even without quotes,
// since a single one would begin a field code.
TEST(XdgExec, ReservedCharactersAreQuotedAndEscapedAndReadBack) {
    const struct {
        const char* path;
        const char* written;
    } cases[] = {
        {"/usr/bin/zorbel", "/usr/bin/zorbel"},
        {"/home/me/My Apps/zorbel", "\"/home/me/My Apps/zorbel\""},
        {"/tmp/a$b", "\"/tmp/a\\\\$b\""},
        {"/tmp/back\\slash", "\"/tmp/back\\\\\\\\slash\""},
        {"/tmp/quote\"d", "\"/tmp/quote\\\\\"d\""},
        {"/tmp/tick`x", "\"/tmp/tick\\\\`x\""},
        {"/tmp/100%", "/tmp/100%%"},
        {"/tmp/it's here", "\"/tmp/it's here\""},
        {"/tmp/new\nline", "\"/tmp/new\\nline\""},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        const QString written = XdgAutostartEntry::execValue(path);
        EXPECT_EQ(written, QString::fromUtf8(c.written)) << c.path;
    }
}

TEST_F(XdgAutostart, PathsWithReservedCharactersRoundTripThroughTheFile) {
    for (const QString& path :
         {QStringLiteral("/tmp/a$b c"), QStringLiteral("/tmp/back\\slash"), QStringLiteral("/tmp/quote\"d it's"),
          QStringLiteral("/tmp/100% done"), QStringLiteral("/tmp/é ü/zorbel")}) {
        // The passes share one entry file, so being enabled here also proves that the entry left
        // by the previous path was replaced.
        LaunchAtStartupAutostartService service;
        service.setup(QStringLiteral("Zorbel"), path);
        service.setEnabled(true);
        EXPECT_EQ(service.isEnabled(), true) << path.toStdString() << "\n" << entryText().constData();
        // Another executable does not claim this entry.
        LaunchAtStartupAutostartService other;
        // One added letter catches a comparison that merely looks at the start of the path.
        other.setup(QStringLiteral("Zorbel"), path + QStringLiteral("x"));
        EXPECT_EQ(other.isEnabled(), false) << path.toStdString();
    }
}

TEST_F(XdgAutostart, PlatformErrorsAreSwallowed) {
    // A plain file where the autostart folder should be: the entry cannot be written.
    QFile blocker(configHome.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LaunchAtStartupAutostartService service = readyService();
    EXPECT_NO_THROW(service.setEnabled(true));
    // Nothing could be written, so no entry exists, and that is a definite no.
    EXPECT_EQ(service.isEnabled(), false);
    EXPECT_NO_THROW(service.setEnabled(false));

    // A folder where the entry file should be: it can be neither read nor removed.
    ASSERT_TRUE(blocker.remove());
    // This creates the autostart folder and, inside it, a folder bearing the entry's own file
    // name.
    ASSERT_TRUE(QDir().mkpath(entryPath()));
    // Something is there but cannot be read, so the answer is missing, unlike the plain false
    // above.
    EXPECT_EQ(service.isEnabled(), std::nullopt);
    EXPECT_NO_THROW(service.setEnabled(false));
    EXPECT_NO_THROW(service.setEnabled(true));
    // Neither call may clear the obstacle away to get its work done.
    EXPECT_TRUE(QFileInfo(entryPath()).isDir());
}

// Failures that are not the platform's pass through: they are faults to see, not to hide.
class ThrowingEntry final : public AutostartEntry {
public:
    bool isEnabled() const override { throw std::logic_error("bug"); }
    void enable() override { throw std::logic_error("bug"); }
    // The one failure of the platform's own kind, set beside two that stand for bugs, so a single
    // backend shows both treatments.
    void disable() override { throw AutostartPlatformError("refused"); }
};

TEST(LaunchAtStartup, OnlyPlatformErrorsAreAbsorbed) {
    QString seenName;
    QString seenPath;
    // The factory records its arguments so the defaults of setup() can be checked. The strings are
    // captured by reference and therefore declared before the service.
    LaunchAtStartupAutostartService service([&](const QString& name, const QString& path) {
        seenName = name;
        seenPath = path;
        return std::make_unique<ThrowingEntry>();
    });
    service.setup();
    EXPECT_EQ(seenName, QStringLiteral("Zorbel"));
    EXPECT_EQ(seenPath, QCoreApplication::applicationFilePath());
    EXPECT_TRUE(QFileInfo(seenPath).isAbsolute());
    EXPECT_THROW(service.isEnabled(), std::logic_error);
    EXPECT_THROW(service.setEnabled(true), std::logic_error);
    EXPECT_NO_THROW(service.setEnabled(false));
}

TEST(LaunchAtStartup, ASystemWithoutABackendHasNoAnswer) {
    // A null entry is a valid factory result: the service still counts as ready, because setup has
    // run, but it has no state to report and enabling does nothing.
    LaunchAtStartupAutostartService service([](const QString&, const QString&) { return nullptr; });
    service.setup();
    EXPECT_TRUE(service.isReady());
    EXPECT_EQ(service.isEnabled(), std::nullopt);
    EXPECT_NO_THROW(service.setEnabled(true));
}

}  // namespace
