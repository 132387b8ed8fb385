#pragma once

#include <string_view>

// What several parts of the settings ask of call control. For the loop thread.

int DefaultAccount();

/// The account on which the forwarding and do-not-disturb keys act, or `kWholePhone`.
int FeatureKeyAccount();

/// Dials, without the call screen, a code that switches a feature at the server. An empty code is not dialled.
void DialFeatureCode(int account, std::string_view code);
