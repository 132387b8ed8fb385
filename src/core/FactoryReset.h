#pragma once

/// Makes the folders that every device has when it leaves the factory. False when one cannot be made.
bool MakeFactoryFolders();

enum class Erasure { Nothing, Partly, Whole };

/// Erases every store that the device keeps, on the disk and in memory, and leaves it as it left the factory; its
/// log stays. For the loop thread. Unless it erased nothing, the caller then reboots the device; what stayed is
/// logged. A reset that is cut short, by a power cut or a full disk, is marked for the next start to finish.
Erasure EraseDevice();

/// Whether a reset was begun and not known to be whole.
bool ResetWaitsForStart();

/// Erases every setting, record and upload on the disk, and then the mark. For the start, before any store opens.
/// False, with the mark kept, when a file could not be removed.
bool FinishResetAtStart();
