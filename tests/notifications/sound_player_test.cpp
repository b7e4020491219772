/*
 * Plays the break reminder for real and listens to the sink it ends up on. A parec process records
 * the null sink's monitor, and tone analysis of the samples tells how often the chime started from
 * the top. A second test checks that a missing sound file neither throws nor stops notifications.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "await.h"
#include "core/platform/local_notification.h"
#include "fake_notification_server.h"
#include "features/break_reminder/data/sound_player.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;

const QString kAssets = QStringLiteral(ZORBEL_BUNDLE_DIR "/data/assets");
// Must equal the rate passed to parec, or the tone frequencies and window lengths would be wrong.
constexpr int kRate = 8000;

// Records what reaches the test environment's null sink, as 16-bit mono samples.
class SinkRecorder {
public:
    bool start() {
        _process.start(QStringLiteral("parec"),
                       {QStringLiteral("--device=zorbel_null.monitor"), QStringLiteral("--format=s16le"),
                        QStringLiteral("--rate=8000"), QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                        QStringLiteral("--latency-msec=20")});
        return _process.waitForStarted(5000);
    }
    // Samples recorded so far.
    std::vector<qint16> samples() {
        // Output is appended and kept, so each call returns the recording from its start and an
        // index taken earlier stays valid.
        _data += _process.readAllStandardOutput();
        // Rounds down to whole samples: 5 bytes give 2 samples, and the odd byte stays in _data
        // until its other half arrives.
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

// An end beyond the recording is cut to its size, and an empty range gives 0. Widening to int
// first lets -32768 become 32768.
int peak(const std::vector<qint16>& samples, size_t from, size_t to) {
    int result = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) result = std::max(result, std::abs(int(samples[i])));
    return result;
}

void pumpFor(std::chrono::milliseconds duration) {
    // The condition never holds, so the wait lasts for the full duration.
    testing::waitUntil([] { return false; }, duration);
}

// Strength of one frequency in samples[from, from + count) (Goertzel).
double toneLevel(const std::vector<qint16>& samples, size_t from, size_t count, double hz) {
    // For 880 Hz at 8000 samples a second this is 2 * cos(0.691), about 1.54. The caller must keep
    // from + count within the samples.
    const double coefficient = 2 * std::cos(2 * M_PI * hz / kRate);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + count; ++i) {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can push the sum slightly below zero, which the square root could not take.
    // Dividing by count makes the level independent of the window length.
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / double(count);
}

// How many times the chime's first note (A5, 880 Hz, the chime's first 0.45 s before E6 at
// 1318.5 Hz takes over) begins in samples[from, end): once per start of the sound from the top.
int firstNoteOnsets(const std::vector<qint16>& samples, size_t from) {
    constexpr size_t kWindow = kRate / 20;  // 50 ms
    std::vector<double> a5, e6;
    // A last window that is not full is left out.
    for (size_t at = from; at + kWindow <= samples.size(); at += kWindow) {
        a5.push_back(toneLevel(samples, at, kWindow, 880.0));
        e6.push_back(toneLevel(samples, at, kWindow, 1318.51));
    }
    const double loudest = a5.empty() ? 0 : *std::max_element(a5.begin(), a5.end());
    int onsets = 0;
    bool sounding = false;
    for (size_t i = 0; i < a5.size(); ++i) {
        // The threshold follows the loudest window, so playback volume does not matter, and pure
        // silence counts as no note. A run of sounding windows counts once: on, on, off, on gives
        // 2 onsets.
        const bool now = loudest > 0 && a5[i] > 0.3 * loudest && a5[i] > e6[i];
        if (now && !sounding) ++onsets;
        sounding = now;
    }
    return onsets;
}

TEST(SoundPlayer, ReminderIsHeardOnTheDefaultSink) {
    ASSERT_TRUE(QFile::exists(kAssets + QStringLiteral("/sound/notification-sound.mp3")));
    SinkRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "parec is needed to listen to the null sink";
    SoundPlayer player(kAssets);
    // Records a stretch without sound first, as the baseline for the silence check.
    pumpFor(800ms);
    const size_t before = recorder.samples().size();
    await(player.playReminder());
    ASSERT_TRUE(testing::waitUntil([&] {
        const std::vector<qint16> samples = recorder.samples();
        return peak(samples, before, samples.size()) > 3000;
    })) << "no chime reached the sink";
    // Into the chime's second note, a second reminder starts it over from its first note.
    pumpFor(700ms);
    await(player.playReminder());
    // The result is ignored because the onset count below reports a failure. The extra 300 ms
    // afterwards leave time for an unwanted third start to show.
    testing::waitUntil([&] { return firstNoteOnsets(recorder.samples(), before) >= 2; }, 4s);
    pumpFor(300ms);
    const std::vector<qint16> samples = recorder.samples();
    RecordProperty("peak_before", peak(samples, 0, before));
    RecordProperty("peak_after", peak(samples, before, samples.size()));
    EXPECT_LT(peak(samples, 0, before), 200) << "the sink was not silent before the reminder";
    EXPECT_EQ(firstNoteOnsets(samples, before), 2) << "the second reminder did not start the sound over";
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
