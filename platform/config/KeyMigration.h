#pragma once

#include <atomic>

// The conversion of the older keys into users. Each call is one transaction, so doors keep opening on the old users
// until all the new ones are there. Any thread may call these.

struct KeyConversion {
    int platformSource;  ///< The source that the users of a platform's keys get.
    /// Set once the platform delivers users itself; its keys are then left alone. It is looked at within the
    /// transaction, so that no user who was delivered after it was set is deleted.
    const std::atomic<bool>& platformDeliversUsers;
};

/// Converts the card schedules, and every key that has no user yet. From then on the store keeps the users in step
/// with each local key that is added, changed or deleted. Returns the number of keys converted, or -1.
int cfg_migrate_doorkeys(const KeyConversion& conversion);

/// For a device whose keys were migrated earlier. Returns 0 or -1.
int cfg_keep_users_in_step();

/// Replaces the platform's users and access schedules by those that its keys give. Where its users count as local,
/// only those that were made of its keys are replaced. Returns the number of keys converted, or -1.
int cfg_convert_cloud_doorkeys(const KeyConversion& conversion);
