#pragma once

/// Makes the folders that every device has when it leaves the factory. False when one cannot be made.
bool MakeFactoryFolders();

enum class Erasure { Nothing, Partly, Whole };

/// Erases every store that the device keeps, on the disk and in memory, and leaves it as it left the factory; its
/// log stays. For the loop thread. Unless it erased nothing, the caller then reboots the device; what stayed is
/// logged.
Erasure EraseDevice();
