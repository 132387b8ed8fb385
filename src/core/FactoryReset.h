#pragma once

/// Makes the folders that every device has when it leaves the factory. False when one cannot be made.
bool MakeFactoryFolders();

/// Erases every store that the device keeps, on the disk and in memory, and leaves it as it left the factory; its
/// log stays. The caller then reboots the device. For the loop thread. False when something may be left.
bool EraseDevice();
