#pragma once

#include "common/Item.h"

// Where pictures come from, and where pictures and notifications go.

namespace item {

// The external IP camera. The ONVIF client process reads these too.
/// When it is set, each access activity asks the camera for a picture.
inline constexpr TextItem kCameraAddress{.key = 280};
inline constexpr TextItem kCameraStream{.key = 281};
inline constexpr TextItem kCameraUser{.key = 282};
inline constexpr TextItem kCameraPassword{.key = 283};
inline constexpr IntItem kCameraOption{.key = 284, .rule = {.badText = kDecidesNoDoor}};
/// Takes the place of the URL that the ONVIF client finds. It may carry a user and password.
inline constexpr TextItem kFixedSnapshotUrl{.key = 298};
/// When both are set, they take the place of the camera's login.
inline constexpr TextItem kOnvifUser{.key = 299};
inline constexpr TextItem kOnvifPassword{.key = 300};
/// Written by the ONVIF client.
inline constexpr TextItem kFoundSnapshotUrl{.key = 301};

/// An address or an "ftp://" URL, for the uploads that name no server.
inline constexpr TextItem kFtpServer{.key = 457};
inline constexpr TextItem kFtpUser{.key = 459};
inline constexpr TextItem kFtpPassword{.key = 460};

// The two e-mail accounts.
/// With "smtp://" or "smtps://". Port 465 means TLS from the start, and 587 demands STARTTLS.
inline constexpr TextItems<2> kMailServer{.keys = {462, 473}};
inline constexpr TextItems<2> kMailPort{.keys = {463, 474}};
/// The same ports, as the door settings read them: 0 when none is set.
inline constexpr IntItems<2> kMailPortNumber{.keys = {463, 474}, .rule = {.badText = kDecidesNoDoor}};
inline constexpr TextItems<2> kMailUser{.keys = {464, 475}};
inline constexpr TextItems<2> kMailPassword{.keys = {465, 476}};
/// The events that the account mails for: 1 relay, 2 input, 4 card, 8 break-in.
inline constexpr IntItems<2> kMailEventMask{.keys = {466, 477},
                                            .rule = {.fallback = 15, .min = 0, .max = 15, .badText = kDecidesNoDoor}};
inline constexpr TextItems<2> kMailSubject{.keys = {467, 478}};
inline constexpr TextItems<2> kMailRecipientAddress{.keys = {468, 479}};
inline constexpr TextItems<2> kMailSenderAddress{.keys = {470, 480}};
inline constexpr TextItems<2> kMailBody{.keys = {472, 482}};
/// Both accounts use the same two names.
inline constexpr TextItem kMailRecipientName{.key = 469};
inline constexpr TextItem kMailSenderName{.key = 471};

/// The UDP port of the TFTP server.
inline constexpr IntItem kTftpPort{.key = 9020,
                                   .rule = {.fallback = 69, .min = 1, .max = 65535, .badText = kDecidesNoDoor}};
/// A secret of 18 characters that the cloud's file server holds too. It goes into the token of each HTTP upload.
inline constexpr TextItem kUploadServiceString{.key = 9021};

}  // namespace item
