#pragma once

#include <string>
#include <string_view>

#include "platform/util/JobThread.h"
#include "platform/util/Singleton.h"

/// One upload and its outcome.
struct HttpData {
    /// Called on the upload's worker. `code` is the HTTP status, -1 without an answer, 0 when nothing was sent.
    using Callback = void (*)(bool ok, long code, const char* message, const char* path);

    std::string strFilePath;
    std::string strFileName;
    std::string strUrl;
    std::string strUserName;
    std::string strUserPasswd;
    bool bUsingHttps = false;  ///< For the caller's own use: the URL decides.
    Callback pCallback = nullptr;

    bool bSendOK = false;
    long nResponseCode = 0;
    std::string szResponseMessage;

    /// Tells the outcome, unless the file has gone.
    void FileUploadedCallback() const;
};

/// Posts pictures and logs to the cloud's file server as multipart forms, one at a time. Any thread may add to its
/// queue.
class HttpControl : public Singleton<HttpControl> {
public:
    static constexpr size_t kMaxQueued = 20;

    /// Both return -1 when there is nothing to do.
    int Start();
    int Stop();

    /// With a full queue the upload is dropped and false returned: its file stays and the callback is not called.
    bool AddFileData(std::string_view path, std::string_view name, std::string_view url, std::string_view user,
                     std::string_view password, bool usingHttps, HttpData::Callback callback);

    /// Performs one upload on the calling worker. A broken transfer is tried three times, a refusal once.
    static void SendHTTP(HttpData& upload);

private:
    JobThread<HttpData> m_uploads{kMaxQueued};
};

inline HttpControl* GetHttpControl() {
    return HttpControl::GetInstance();
}
