#pragma once

#include <string>
#include <string_view>

#include "platform/util/JobThread.h"
#include "platform/util/Singleton.h"

/// One queued upload.
struct TFTPPicData {
    std::string strPath;
    std::string strName;    ///< May hold folders.
    std::string strServer;  ///< A dotted IPv4 address.
};

/// Uploads pictures and backups to the management platform by TFTP, one at a time. Each file gets one attempt and is
/// then deleted. Any thread may add to its queue.
class TFTPControl : public Singleton<TFTPControl> {
public:
    static constexpr size_t kMaxQueued = 20;

    /// Both return -1 when there is nothing to do.
    int Start();
    int Stop();

    /// Without a server, the file goes to the platform's upload server. With a full queue the upload is dropped, and
    /// its file deleted.
    void AddPicData(std::string_view localPath, std::string_view remoteName, std::string_view server = {});

    /// As 32 lower-case hexadecimal digits.
    static std::string GetContentMD5(std::string_view content);

private:
    JobThread<TFTPPicData> m_uploads{kMaxQueued};
};

inline TFTPControl* GetTFTPControl() {
    return TFTPControl::GetInstance();
}
