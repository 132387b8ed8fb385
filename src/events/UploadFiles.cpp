#include "events/UploadFiles.h"

#include "platform/util/Files.h"

void RemoveStalePictures(const std::string& folder) {
    for (const std::string& name : ListFolder(folder)) {
        if (name.ends_with(".jpg"))
            RemoveFile(folder + name);
    }
}

void AnswerTestRequest(const std::string& folder, std::string_view outcome) {
    if (!FileExists(folder + "test"))
        return;
    WriteFile(folder + "status", outcome);
    RemoveFile(folder + "test");
}
