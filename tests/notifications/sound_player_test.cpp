#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "await.h"
#include "fake_notification_server.h"
#include "features/break_reminder/data/local_notification.h"
#include "features/break_reminder/data/sound_player.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;

const QString kAssets = QStringLiteral(ZORBEL_BUNDLE_DIR "/data/assets");
constexpr int kRate = 8000;

// Records what reaches the test environment's null sink, as 16-bit mono samples.
class SinkRecorder {
public:
    bool start() {
        _process.start(QStringLiteral("parec"), {QStringLiteral("--device=zorbel_null.monitor"),
                                                 QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                                                 QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                                                 QStringLiteral("--latency-msec=20")});
        return _process.waitForStarted(5000);
    }
    // Samples recorded so far.
    std::vector<qint16> samples() {
        _data += _process.readAllStandardOutput();
        std::vector<qint16> result(static_cast<size_t>(_data.size() / 2));
        std::memcpy(result.data(), _data.constData(), result.size() * 2);
        return result;
    }
    ~SinkRecorder() {
        _process.terminate();
        _process.waitForFinished(3000);
    }

private:
    QProcess _process;
    QByteArray _data;
};

int peak(const std::vector<qint16>& samples, size_t from, size_t to) {
    int result = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) result = std::max(result, std::abs(int(samples[i])));
    return result;
}

void pumpFor(std::chrono::milliseconds duration) {
    testing::waitUntil([] { return false; }, duration);
}

TEST(SoundPlayer, ReminderIsHeardOnTheDefaultSink) {
    ASSERT_TRUE(QFile::exists(kAssets + QStringLiteral("/sound/notification-sound.mp3")));
    SinkRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "parec is needed to listen to the null sink";
    SoundPlayer player(kAssets);
    pumpFor(800ms);
    const size_t before = recorder.samples().size();
    await(player.playReminder());
    pumpFor(600ms);
    await(player.playReminder());  // a second reminder restarts the sound
    pumpFor(2500ms);
    const std::vector<qint16> samples = recorder.samples();
    ASSERT_GT(samples.size(), before + kRate) << "the recorder got less than a second";
    RecordProperty("peak_before", peak(samples, 0, before));
    RecordProperty("peak_after", peak(samples, before, samples.size()));
    EXPECT_LT(peak(samples, 0, before), 200) << "the sink was not silent before the reminder";
    EXPECT_GT(peak(samples, before, samples.size()), 3000) << "no chime reached the sink";
    await(player.dispose());
    await(player.playReminder());  // after release: nothing, and no failure
}

TEST(SoundPlayer, MissingAssetFailsNothingAndTheReminderStillNotifies) {
    testing::FakeNotificationServer server;
    ASSERT_TRUE(server.registered());
    QTemporaryDir emptyAssets;
    SoundPlayer player(emptyAssets.path());
    LocalNotification notifications(QStringLiteral("logo.png"));
    await(player.playReminder());
    await(notifications.showNotification(QStringLiteral("Time for a break"), QStringLiteral("Look away")));
    await(player.playReminder());
    ASSERT_EQ(server.notifications.size(), 1u);
    EXPECT_EQ(server.notifications[0].summary, QStringLiteral("Time for a break"));
}

}  // namespace
}  // namespace zorbel
