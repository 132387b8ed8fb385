#include "callfeatures/BLFKey.h"

#include <algorithm>

namespace {

bool IsWaitingForPickUp(const BLF_LIST_ITEM_T& call) {
    return call.nState == kBlfRinging && call.nPickUp == 1;
}

std::string_view DialogOf(const BLF_LIST_ITEM_T& call) {
    return TextOf(call.szDialogID);
}

}  // namespace

const BLF_LIST_ITEM_T& BLF_COMBINE_STR::CallToPickUp() const {
    const auto ringing = std::ranges::find_if(calls, IsWaitingForPickUp);
    return ringing != calls.end() ? *ringing : calls.front();
}

void BLF_COMBINE_STR::Show(const BLF_LIST_ITEM_T& call) {
    shown = {call.nState, call.nSecondState, call.nPickUp};
}

void BLF_COMBINE_STR::ForgetState() {
    shown = {};
    subscribed = false;
}

void BLF_COMBINE_STR::AddOrUpdateReducedBLFItem(const BLF_LIST_ITEM_T& call) {
    if (call.nState == kBlfUnknown) {
        calls = {{.nState = kBlfUnknown}};
        return;
    }
    const auto known =
        DialogOf(calls.front()).empty() ? calls.begin() : std::ranges::find(calls, DialogOf(call), DialogOf);
    if (known == calls.end()) {
        if (call.nState != kBlfIdle && calls.size() < kMaxCalls)
            calls.push_back(call);
    } else if (call.nState != kBlfIdle) {
        *known = call;
    } else if (calls.size() > 1) {
        calls.erase(known);
    } else {
        calls = {{.nState = kBlfIdle}};
    }
}

void BLF_COMBINE_STR::ParseCombinItemOfMultiCalls() {
    const auto talking = std::ranges::find(calls, kBlfInCall, &BLF_LIST_ITEM_T::nState);
    const bool talks = talking != calls.end();
    const bool rings = std::ranges::count(calls, kBlfRinging, &BLF_LIST_ITEM_T::nState) > 0;
    shown.state = rings ? kBlfRinging : talks ? kBlfInCall : kBlfIdle;
    shown.secondState = talks && talking->nSecondState != 0;
    if (std::ranges::any_of(calls, IsWaitingForPickUp))
        shown.pickUp = 1;
}
