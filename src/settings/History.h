#pragma once

#include <cstdint>

#include "common/Message.h"
#include "platform/config/CallLog.h"
#include "platform/util/Singleton.h"

struct CALL_DATA;

/// The log of finished calls. Operations return 0 or -1. Any thread may call it.
class CHistory : public Singleton<CHistory> {
public:
    int Init(MessageHandler /*post*/ = nullptr) { return 0; }
    void ShowVersion();

    /// Returns -1 for a missed call on an account that does not log them.
    int AddHistory(const CALL_DATA* call);

    int GetHistoryList(HISTORY_SUMMARY_GET* summary);
    int GetHistoryRemoteName(HISTORY_SUMMARY_GET* summary);
    // The record's id says which entry.
    int GetHistoryData(HISTORY_DATA* entry);
    int SetHistoryData(const HISTORY_DATA* entry);
    int DelHistory(int id);
    int DelAllHistory(int type);
};

inline CHistory* GetHistoryInstance() {
    return CHistory::GetInstance();
}

/// The history screens' door to the call log. For the loop thread.
class CHistoryControl : public Singleton<CHistoryControl> {
public:
    int GetData(int dialog, int id, void* buffer);
    int OnCtrlMessage(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len);

    int GetAllHistoryList(HISTORY_SUMMARY_GET* summary) { return GetHistoryInstance()->GetHistoryList(summary); }
    int GetHistoryInfo(HISTORY_DATA* entry) { return GetHistoryInstance()->GetHistoryData(entry); }
    int SetHistoryInfo(const HISTORY_DATA* entry) { return GetHistoryInstance()->SetHistoryData(entry); }
    int DelHistory(int id) { return GetHistoryInstance()->DelHistory(id); }
    int DelAllHistory(int type) { return GetHistoryInstance()->DelAllHistory(type); }
};
