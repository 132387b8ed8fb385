/*
 * Tests the spoken address and the alarm sounds by what reaches the sound device. The device is an
 * ALSA file output, and every prompt file holds a few characters in place of speech, so the
 * recording reads as text. A test starts and stops sounds and advances the clock, then calls Heard
 * last, because that restarts the device to complete the recording.
 */
#include "common/items/Prompts.h"
#include "common/items/Status.h"
#include "doors/MediaControl.h"
#include "platform/util/Files.h"
#include "platform/util/Text.h"
#include "support/DoorStation.h"

namespace {

/// ALSA writes what is played to a file. The samples of each prompt file spell what it says.
class Prompts : public DoorStation {
protected:
    static constexpr const char* kRecording = "/tmp/speaker.raw";

    void BeforeBoot() override {
        item::kPromptDevice.Set(std::string("file:") + kRecording);
        int digit = 0;
        for (const char* word : {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"})
            Record(word, std::to_string(digit++));
        Record("dot", ".");
        Record("IP", "IP ");
        Record("warning", "!");
    }

    static void Record(const std::string& word, std::string samples) {
        samples.resize(1000, '\0');
        // The 58 bytes of 'h' take the place of the file header. If they were played, the letter
        // would turn up in the recording.
        WriteFile("/app/resources/rings/" + word + ".wav", std::string(58, 'h') + samples);
    }

    /// Stops the device, which closes the recording.
    std::string Heard() {
        std::string sound;
        Restart([&] { sound = ReadFile(kRecording).value_or("no recording"); });
        // Removes the zeros that pad each prompt to 1000 samples, and the 0xff bytes, so that the
        // spoken characters remain.
        std::erase_if(sound, [](char sample) { return sample == '\0' || sample == '\xff'; });
        return sound;
    }
};

TEST_F(Prompts, SpeakTheAddressAsOftenAsSet) {
    item::kCurrentIpAddress.Set("192.168.0.47");
    Set(item::kIpAnnouncementCount, 2);
    EXPECT_EQ(GetMediaControl()->PlayIPAddress(), 0);
    Advance(25s);
    EXPECT_EQ(Heard(), "IP 192.168.0.47IP 192.168.0.47");
}

TEST_F(Prompts, SpeakTheAddressOfTheLinkInUseOrZeros) {
    const auto announce = [&] {
        GetMediaControl()->PlayIPAddress();
        Advance(7s);
    };
    item::kTunnelIpAddress.Set("3.5.3.5");
    item::kTunnelState.Set(kTunnelUp);
    announce();
    // Once the preferred link is up its address is used instead of the tunnel's. This one does not
    // parse, so zeros are spoken.
    item::kPreferredLinkIpAddress.Set("1.2.3.x");
    item::kPreferredLinkUp.Set(1);
    announce();
    EXPECT_EQ(Heard(), "IP 3.5.3.5IP 0.0.0.0");
}

TEST_F(Prompts, ASecondRequestStopsTheAnnouncementAndAnAlarmOverridesIt) {
    GetMediaControl()->PlayIPAddress();
    Advance(1s);
    // Requests alternate between start and stop: this one cuts the speech after "IP 1", and the
    // next starts from the beginning and gets as far as "IP 19" before the alarm.
    GetMediaControl()->PlayIPAddress();
    Advance(3s);
    GetMediaControl()->PlayIPAddress();
    Advance(1500ms);
    GetMediaControl()->PlayAlarm(true);
    EXPECT_EQ(GetMediaControl()->PlayIPAddress(), -1);
    Advance(25s);
    GetMediaControl()->PlayAlarm(false);
    Advance(13s);
    EXPECT_EQ(Heard(), "IP 1IP 19!!!");
}

TEST_F(Prompts, AnAlarmThatReturnsAtOnceSoundsAgain) {
    GetMediaControl()->PlayAlarm(true);
    Advance(1s);
    GetMediaControl()->PlayAlarm(false);
    GetMediaControl()->PlayAlarm(true);
    Advance(13s);
    EXPECT_EQ(Heard(), "!!!");
}

TEST_F(Prompts, TheLockdownWarningEndsTwoSecondsAfterTheLastAttempt) {
    GetMediaControl()->PlayLockDownAlarm(true);
    Advance(1s);
    GetMediaControl()->PlayLockDownAlarm(true);
    // The second attempt came at 1 s, so the warning is due to end at 3 s. It is still on at 2.8
    // s.
    Advance(1800ms);
    EXPECT_TRUE(GetMediaControl()->IsAlarmSoundOn());
    Advance(200ms);
    EXPECT_FALSE(GetMediaControl()->IsAlarmSoundOn());
    EXPECT_EQ(Heard(), "!");
}

TEST_F(Prompts, AMissingFileDoesNotSilenceTheAlarm) {
    GetMediaControl()->PlayRing(true, "/app/resources/rings/none.wav");
    Advance(1s);
    GetMediaControl()->PlayAlarm(true);
    Advance(1s);
    EXPECT_TRUE(Logged("open /app/resources/rings/none.wav fail"));
    EXPECT_EQ(Heard(), "!");
}

using SoundDevice = Platform;

TEST_F(SoundDevice, CannotBeSetToRunACommandOrWriteOutsideTheRoot) {
    const TemporaryFolder outside;
    // The empty strings added to two entries give the whole list one type, std::string, which the
    // loop over a braced list needs. The entries try a quoted plugin, a path that climbs out of
    // the root and a pipe to a command, and all must fail to open.
    for (const std::string& device : {"hw:99,0" + std::string(), "tee:null,'" + outside.Path() + "/x',raw",
                                      "file:/../x" + std::string(), "file:/x',raw|touch " + outside.Path() + "/x'"})
        EXPECT_FALSE(Speaker().InitSpkPCM(device)) << device;
    EXPECT_THAT(LogLines("Unable to open PCM device"), SizeIs(4));
}

}  // namespace
