#include "doors/MediaControl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "calls/CallControl.h"
#include "common/Message.h"
#include "common/items/Prompts.h"
#include "common/items/Status.h"
#include "core/DoorControl.h"
#include "platform/util/Files.h"
#include "platform/util/Log.h"
#include "platform/util/Text.h"

namespace {

constexpr long kWavHeaderSize = 58;
constexpr Duration kPromptGap = 700ms;
constexpr Duration kAlarmPeriod = 12s;
constexpr int kLockdownWarningTicks = 2 * kTicksPerSecond;
constexpr const char* kNoAddress = "0.0.0.0";

std::string PromptFile(std::string_view word) {
    return "/app/resources/rings/" + std::string(word) + ".wav";
}

std::string_view WordFor(char character) {
    constexpr std::string_view kDigits[] = {"zero", "one", "two",   "three", "four",
                                            "five", "six", "seven", "eight", "nine"};
    return character == '.' ? "dot" : kDigits[character - '0'];
}

TextItem AddressInUse() {
    if (item::kPreferredLinkUp.Get() == 1)
        return item::kPreferredLinkIpAddress;
    return item::kTunnelState.Get() == kTunnelUp ? item::kTunnelIpAddress : item::kCurrentIpAddress;
}

std::string AddressToAnnounce() {
    std::string address = AddressInUse().GetOr(kNoAddress);
    kt_log_debug("[%s-%s-%d] IPAddrs:%s", KT_HERE, address.c_str());
    if (MediaControl::IsPlayableIPAddress(address))
        return address;
    kt_log_err("IP address is invalid! Set ip address=0.0.0.0!");
    return kNoAddress;
}

}  // namespace

int MediaControl::Init() {
    const bool hasSpeaker = m_speaker.InitSpkPCM(item::kPromptDevice.Get());
    m_volumeLevel = -1;
    ReloadCfg();
    if (hasSpeaker)
        m_playback.Start("PlayAudioRunThread", [this] { PlayAudioRUN(); });
    m_announcer.Start("PlayIPAddrThread", [this] { Serve(m_announcing, &MediaControl::PlayIPAddressFile); });
    m_alarm.Start("PlayalarmThread", [this] { Serve(m_alarmOn, &MediaControl::PlayAlarmFile); });

    const AutoLock guard(m_lock);
    m_hasSpeaker = hasSpeaker;
    return 0;
}

int MediaControl::ReloadCfg() {
    const int level = item::kPromptVolume.Get();
    if (std::exchange(m_volumeLevel, level) != level)
        m_speaker.SetSpkVol(Speaker::MixerValue(level));
    m_ipRepeatCount = item::kIpAnnouncementCount.Get();
    return 0;
}

void MediaControl::Serve(const bool& wanted, void (MediaControl::*play)()) {
    const AutoLock guard(m_lock);
    while (!Worker::StopRequested() && m_changed.Wait(m_lock, [&] { return wanted; }))
        (this->*play)();
}

int MediaControl::PlayRing(bool play, std::string_view path) {
    if (play && path.empty())
        return -1;
    const AutoLock guard(m_lock);
    play ? Queue(path) : Cut();
    return 0;
}

void MediaControl::Queue(std::string_view path) {
    if (!m_hasSpeaker)
        return;
    m_prompts.push_back({std::string(path), m_cuts});
    m_changed.NotifyAll();
}

void MediaControl::Cut() {
    ++m_cuts;
    m_prompts.clear();
}

void MediaControl::PlayAudioRUN() {
    while (const std::optional<Prompt> prompt = NextPrompt()) {
        Play(*prompt);
        if (!Worker::Sleep(kPromptGap))
            return;
    }
}

std::optional<MediaControl::Prompt> MediaControl::NextPrompt() {
    const AutoLock guard(m_lock);
    if (!m_changed.Wait(m_lock, [this] { return !m_prompts.empty(); }))
        return std::nullopt;
    Prompt prompt = std::move(m_prompts.front());
    m_prompts.pop_front();
    return prompt;
}

void MediaControl::Play(const Prompt& prompt) {
    const File file = OpenRegularFile(prompt.path);
    if (!file || fseek(file.get(), kWavHeaderSize, SEEK_SET) != 0)
        return kt_log_err("%s-%s-%d: open %s fail", KT_HERE, prompt.path.c_str());

    std::vector<char> chunk(m_speaker.PeriodBytes(), '\xff');  // A period of near silence leads in.
    size_t size = chunk.size();
    while (size > 0 && m_cuts == prompt.cuts && !Worker::StopRequested()) {
        m_speaker.WritePCMData({chunk.data(), size});
        size = fread(chunk.data(), 1, chunk.size(), file.get());
    }
}

int MediaControl::PlayIPAddress() {
    const AutoLock guard(m_lock);
    if (m_alarmOn) {
        kt_log_debug("%s, %d, now is alarming", __func__, __LINE__);
        return -1;
    }
    m_announcing = !m_announcing;
    if (m_announcing) {
        kt_log_info("%s: create the play ip thread!", __func__);
        ++m_announcements;
        Cut();
    }
    m_changed.NotifyAll();
    return 0;
}

void MediaControl::PlayIPAddressFile() {
    const uint64_t announcement = m_announcements;
    const auto sayCharacter = [&](char character) { return Say(WordFor(character), announcement); };
    for (int round = 0; round < m_ipRepeatCount; ++round) {
        const std::string address = AddressToAnnounce();
        if (!Say("IP", announcement) || !std::ranges::all_of(address, sayCharacter)) {
            kt_log_info("Get stop play ip address event.");
            return kt_log_info("Get stop play ip address event in the loop");
        }
    }
    m_announcing = false;
}

bool MediaControl::Say(std::string_view word, uint64_t announcement) {
    const auto isOver = [&] { return !m_announcing || m_announcements != announcement; };
    Queue(PromptFile(word));
    return !m_changed.Wait(m_lock, isOver, kPromptGap) && !Worker::StopRequested();
}

int MediaControl::PlayAlarm(bool on) {
    const AutoLock guard(m_lock);
    if (std::exchange(m_alarmOn, on) == on)
        return 0;
    if (on) {
        kt_log_info("%s: create the play alarm thread!", __func__);
        m_announcing = false;
        ++m_alarms;
    }
    Cut();
    m_changed.NotifyAll();
    return 0;
}

void MediaControl::PlayAlarmFile() {
    const uint64_t alarm = m_alarms;
    Queue(PromptFile("warning"));
    m_changed.Wait(
        m_lock, [&] { return !m_alarmOn || m_alarms != alarm; }, kAlarmPeriod);
}

void MediaControl::PlayLockDownAlarm(bool on) {
    PlayAlarm(on);
    if (on)
        CDoorControl::GetInstance()->SetTimer(TIMER_ID_LOCKDOWN_ALARM_TIMEOUT, kLockdownWarningTicks);
}

bool MediaControl::IsAlarmSoundOn() const {
    const AutoLock guard(m_lock);
    return m_alarmOn;
}

bool MediaControl::IsValidIPv4Address(std::string_view text) {
    return CCallControl::CheckIpFormat(text);
}

bool MediaControl::IsPlayableIPAddress(std::string_view text) {
    return CCallControl::IsValidIpAddr(text);
}
