// The request for socket transfers reaches Qt alone: a user's own choice stands, and the
// environment that programs started later inherit is the user's again.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "host/linux/x11_socket_flushes.h"

using namespace zorbel::host;

namespace {

constexpr const char* kVariable = "QT_XCB_NO_MITSHM";

struct Case {
    const char* name;
    const char* usersValue;  // nullptr: unset
};

class X11SocketFlushes : public testing::TestWithParam<Case> {
protected:
    // Starts each case from an unset variable, so a value from the developer's own shell cannot
    // pass for the case's. Whether it was set is kept apart from the value, since an unset and an
    // empty variable compare equal as QByteArray.
    void SetUp() override {
        _saved = qgetenv(kVariable);
        _wasSet = qEnvironmentVariableIsSet(kVariable);
        qunsetenv(kVariable);
    }
    void TearDown() override {
        if (_wasSet)
            qputenv(kVariable, _saved);
        else
            qunsetenv(kVariable);
    }

private:
    QByteArray _saved;
    bool _wasSet = false;
};

}  // namespace

TEST_P(X11SocketFlushes, AskQtAloneAndLeaveTheUsersEnvironmentAsItWas) {
    const Case& c = GetParam();
    if (c.usersValue) qputenv(kVariable, QByteArray(c.usersValue));

    preferX11SocketFlushes();
    ASSERT_TRUE(qEnvironmentVariableIsSet(kVariable));
    // With no value from the user the request sets "1"; with one, the request must leave it as it
    // stands.
    EXPECT_EQ(qgetenv(kVariable), QByteArray(c.usersValue ? c.usersValue : "1"));

    // Only what the request itself set may be removed: for SetToOne the "1" must remain, though it
    // equals what the request would have set.
    forgetX11SocketFlushRequest();
    EXPECT_EQ(qEnvironmentVariableIsSet(kVariable), c.usersValue != nullptr);
    if (c.usersValue) EXPECT_EQ(qgetenv(kVariable), QByteArray(c.usersValue));
}

INSTANTIATE_TEST_SUITE_P(UsersChoice, X11SocketFlushes,
                         testing::Values(Case{"Unset", nullptr}, Case{"SetToOne", "1"}, Case{"SetEmpty", ""}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
