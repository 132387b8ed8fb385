#pragma once

#include <string>
#include <string_view>

#include "platform/util/JobThread.h"
#include "platform/util/Singleton.h"

/// One queued upload.
struct CFTPPicData {
    std::string strPath;
    std::string strName;
    std::string strServer;  ///< An address or an "ftp://" URL; empty for the configured server and its login.
    std::string strUserName;
    std::string strPassword;

    bool IsServerIPEmpty() const { return strServer.empty(); }
};

/// Performs one upload, on the calling worker.
class CFTPUtils {
public:
    /// Makes one attempt, and deletes the local file whatever the outcome.
    static void SendFTP(const CFTPPicData& upload);

    /// The upload with the configured server and login filled in, when it names no server.
    static CFTPPicData GetFTPConfig(CFTPPicData upload);
};

/// Uploads pictures and logs by FTP, one at a time. Any thread may add to its queue.
class CFTPControl : public Singleton<CFTPControl> {
public:
    static constexpr size_t kMaxQueued = 20;

    /// Both return -1 when there is nothing to do.
    int Start();
    int Stop();

    /// With a full queue the upload is dropped, and its file deleted.
    void AddPicData(std::string_view path, std::string_view name, std::string_view server = {},
                    std::string_view user = {}, std::string_view password = {});

private:
    JobThread<CFTPPicData> m_uploads{kMaxQueued};
};

inline CFTPControl* GetFTPControl() {
    return CFTPControl::GetInstance();
}
