#pragma once

/// The name of SQLite's own file system for this machine, but for one thing: the index in memory that the
/// connections to a database share is allocated on the disk before they touch it. A page of it that lay over a hole
/// would kill the process once the disk is full, since writing it would need a block that is not there; with this,
/// the connection gets an error instead.
const char* AllocatedIndexFileSystem();
