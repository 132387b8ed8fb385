#pragma once

#include "common/Message.h"

/// Hands a message's data block to the facade's setter that takes it. For a block that is too short the setter gets
/// null, which it refuses and logs.
template <class Facade, class Record, class... More>
int StoreBlock(int (Facade::*set)(const Record*, More...), const void* data, int len, More... more) {
    const std::optional<Record> record = WholeRecord<Record>(data, len);
    return (Facade::GetInstance()->*set)(record ? &*record : nullptr, more...);
}
