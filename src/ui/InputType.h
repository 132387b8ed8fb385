#pragma once

/// Which characters the keypad enters in an edit field.
enum InputType : int {
    kInputUpperCase,
    kInputLowerCase,
    kInputDigits,
    kInputMixed,
    kInputCapitalised,
    kInputTypeCount
};

/// The label of an `InputType`; null for any other value.
constexpr const char* GetInputTypeName(int type) {
    constexpr const char* kNames[] = {"ABC", "abc", "123", "1aB", "Abc"};
    return type >= 0 && type < kInputTypeCount ? kNames[type] : nullptr;
}
