#pragma once

/// Logs the line with which a module announces itself.
void LogBanner(const char* module, const char* version);
