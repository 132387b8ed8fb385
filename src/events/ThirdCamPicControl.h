#pragma once

#include <atomic>
#include <string>

#include "common/Lock.h"
#include "events/BaseSnapshotControl.h"
#include "platform/util/Singleton.h"

/// Fetches pictures from the IP camera that watches the door. Its snapshot URL is either configured or found by the
/// ONVIF client process. Any thread may call it. The pictures in its folder are on their way to a server, so none
/// outlives a run: what a stop or a power cut leaves there is removed.
class CThirdCamPicControl : public CBaseSnapshotControl, public Singleton<CThirdCamPicControl> {
public:
    static constexpr const char* kPictureFolder = "/config/Door/Key/ThirdCameraPicture/";

    ~CThirdCamPicControl() override;

    void Init() override;
    /// Any change has the ONVIF client look for the URL again.
    void ReloadCfg();
    /// Takes no lock: every access asks it, and the lock is held while settings are saved.
    bool ThirdCamraEnable() const { return m_nThirdCameraPicEnable; }
    void AddTask(std::string_view name, std::string_view path) override;

    /// The ONVIF client's answer: 0 when it has found and stored the URL.
    void RetryGetSnapshot(int result);

private:
    struct CameraSettings {
        int option = 0;
        std::string user;
        std::string password;
        std::string address;
        std::string stream;
        bool operator==(const CameraSettings&) const = default;
    };
    struct OnvifSettings {
        std::string fixedUrl;
        std::string user;
        std::string password;
        std::string foundUrl;
        bool operator==(const OnvifSettings&) const = default;
    };
    enum class RequestKind { CameraLogin = 1, OnvifLogin = 2, FixedUrl = 3 };

    int ProcessTask(const BASE_SNAPSHOT_TASK_T& task) override;
    RequestKind Kind() const;
    std::pair<std::string, AuthInfo> UrlAndLogin() const;

    std::atomic<bool> m_nThirdCameraPicEnable = false;
    mutable CLock m_lock;
    CameraSettings m_camera;
    OnvifSettings m_onvif;
    int m_repeatedRequests = 0;
};
