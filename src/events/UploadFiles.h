#pragma once

#include <string>
#include <string_view>

/// Deletes the ".jpg" files that an earlier run has left in a folder, which is given with its closing "/".
void RemoveStalePictures(const std::string& folder);

/// The web server asks for a test of an upload setting by making the file "test" in a folder, and reads the outcome
/// from "status". Nothing happens when no test was asked for.
void AnswerTestRequest(const std::string& folder, std::string_view outcome);
