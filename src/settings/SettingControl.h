#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/items/RemoteBooks.h"
#include "common/records/RemoteBooks.h"
#include "platform/config/CallLog.h"
#include "settings/SettingForwarders.h"

/// The settings switchboard. Through it the screens read settings by data id, store what they have edited and carry out
/// what programmable keys ask for; it passes configuration changes on, and keeps the remote phone books up to date.
/// It belongs to the loop thread, except that any thread may read settings. Operations return 0 or -1 unless they say
/// otherwise.
class CSettingControl : public Singleton<CSettingControl>, public SettingForwarders {
public:
    int Init();

    /// Fills the buffer with the data of a `DataId`. It returns 0 for every id that it knows, whatever the facade says.
    int GetData(int dialog, int id, void* buffer);

    // Control messages: SettingControlMessages.cpp.

    /// After a factory reset and a provisioning run it does not return until the device stops.
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);
    int ProcessMsg(uint32_t, uint32_t, uint32_t, void*) { return 0; }
    int OnRequestAccountInfo();
    int RebootPhone();
    int ResetToFactory();  ///< As `CPhoneSetting::ResetToFactory`.

    /// Stores a rule of the kind that it names, and has feature control act on the change.
    int SetAlwaysForward(const FORWARD_DATA* rule, int account);
    int SetAlwaysForwardByMode(const FORWARD_DATA* rule, int account);
    int SetDndFeature(const DND_DATA* dnd, int account);
    int GetAlwaysForward(FORWARD_DATA* rule);  ///< Of the account on which the feature keys act.
    int SetDsskey(const SETTING_DATA_T* request);

    // What a settings screen hands over with a key: SettingControlKeys.cpp.

    int OnKeyDown(uint32_t key, uint32_t dialog, void* data, int len);
    int OnKeyUp(uint32_t key, uint32_t dialog, void* data);
    int OnIdleKeyUp(uint32_t /*key*/, void* data) { return data ? 0 : -1; }

    // Dialling: SettingControlDialling.cpp.

    int OpenEmptyDial(int account, int voiceMode);
    int OnNumKeyDown(uint32_t dtmfKey, const IDLE_DATA_T* idle);
    int OnPoundKeyDown(uint32_t dtmfKey);
    /// The code of the account's first key that no call uses; 0 when there is none.
    int GetFirstUnbindProgramKeyByAccountID(int account);
    int FeatureAccount(int keyId, const SETTING_DATA_T* request);
    int FeatureDiaout(const SETTING_DATA_T* request);
    int FeatureIntercom(const SETTING_DATA_T* request);
    int FeatureSpeedDial(const SETTING_DATA_T* request);
    int FeatureACD(const SETTING_DATA_T* request);
    int FeatureBLF(const SETTING_DATA_T* request);
    int FeatureMulticastPaging(const SETTING_DATA_T* request);
    /// Calls the last caller back.
    int FeatureCallReturn();
    int FeatureCallReturn(int videoMode, const HISTORY_DATA* call);
    int FeatureCallRecord(int callId, int mode, const char* code, int sipParam);
    int SwitchAccount(int step);
    int ACDSubscribe(int account);
    int GetCallProtocol(int callId);  ///< -1 for an unknown call.
    int PlayVoiceDTMF(int digit);
    int StopPlayBeep();

    // The other keys: SettingControlFeatures.cpp.

    int FeatureDnd();
    int FeatureOpenForward();
    int FeatureHeadSet();
    int FeatureHangDown() { return 0; }
    int FeatureVolUp(const IDLE_DATA_T* idle);
    int FeatureVolDown(const IDLE_DATA_T* idle);
    /// Opens what the idle screen's notice is about; 1 when it shows none.
    int FeatureChIdleMode(const IDLE_DATA_T* idle);
    int FeatureOpenHistory();
    int FeatureRedial();
    int FeatureOpenMenu();
    int FeatureOpenSimpleMenu();
    int FeatureOpenSMS();
    int FeatureOpenStatus();
    int FeatureOpenBook(int code);
    int FeatureOpenFavarite(int list = 2);
    int FeatureOpenMsgDetail();
    int FeatureHotDesking(const SETTING_DATA_T* request);
    int FeatureXmlBrowser(const SETTING_DATA_T* request);
    int FeatureXMLHistory();
    int FeatureXMLPhoneBook();
    int FeatureXMLHistoryMissed();

    // Configuration changes and ring files: SettingControl.cpp.

    /// Returns -1 for a section that nothing here follows.
    int NotifyConfigChanged(int section, int key);
    int SettingConfigChanged(int section);
    int ProgrammableKeyConfigChanged(int section);
    int AccountConfigChanged(int account);
    int GetLangType();

    /// The device path of a ring. For an empty name, "AUTO" and "DEFAULT" it is the caller's, the account's or the
    /// phone's ring; for a file that does not exist, the default ring.
    std::string GetFullRingFile(std::string_view ring, std::string_view number, int account);
    int GetSipHackingEnable();
    int GetDirectKeyValue();

    // The remote phone books and directories: SettingControlRefresh.cpp.

    void OnNotifyRemoteConfigChanged();
    void OnNotifyBSFTConfigChanged();
    void DownLoadRemoteBook(int book);
    /// To be called for every timer message.
    void OnDownloadCheckTimer(int timerId);
    void CheckDownloadRemoteBookTimer();
    bool CheckIsIpValid();
    bool CheckIsPhoneBusy();
    /// How many contacts the last load of a book found: 0 before one, for an empty book or for an unknown one.
    size_t LoadedContacts(int book) const;

private:
    struct REMOTE_BOOK_SLOT_T {
        bool bPending = true;  ///< A download is owed.
        std::string szUrl;     ///< As last seen in the configuration.
        SEARCH_REMOTE_CONTACT_DATA_T stAction{};
        /// The result of the last load. The phone book holds the contacts, so the slot keeps only their number.
        size_t nLoadedContacts = 0;
    };
    static constexpr int kNotRead = -1;

    static void RebootWithNotice();
    bool MayDownload() { return CheckIsIpValid() && !CheckIsPhoneBusy(); }
    void ReloadBook(int book, const std::string& url);
    void DeleteBookContents(int book);
    void LoadBookIfDownloaded(int book);
    void ContinueDirectoryUpdates();
    void RefreshBooksWhenDue();
    void RefreshDirectoriesWhenDue();

    int m_nLangType = 0;
    int m_nRemoteSearchEnable = kNotRead;
    int m_nBSFTUpdateEnable = kNotRead;
    std::array<REMOTE_BOOK_SLOT_T, kRemoteBookCount> m_RemoteBook;
    int m_nRemoteBookIndex = 0;    ///< The book that was looked at last.
    int m_nDownloadDoneCount = 0;  ///< Looks at finished downloads that had loaded nothing.
    // Base ticks since the last...
    uint32_t m_nRemoteBookTicks = 0;       ///< refresh of all books;
    uint32_t m_nBSFTTicks = 0;             ///< refresh of all directories;
    uint32_t m_nCheckTicks = 0;            ///< retry of the pending books;
    uint32_t m_nDownloadCheckElapsed = 0;  ///< clean-up of the download cache.
};
