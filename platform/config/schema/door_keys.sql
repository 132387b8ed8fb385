-- The older cards (list 0) and PINs (list 1). credential_id is what a key has become, once it has been converted.
CREATE TABLE IF NOT EXISTS door_keys (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    list          INTEGER NOT NULL,
    name          TEXT NOT NULL,
    code          TEXT NOT NULL,
    relay         INTEGER NOT NULL,
    web_relay     INTEGER NOT NULL,
    lift_floor    INTEGER NOT NULL,
    from_platform INTEGER NOT NULL,
    daily_begin   TEXT NOT NULL,
    daily_end     TEXT NOT NULL,
    schedule_mode INTEGER NOT NULL,
    frequency     INTEGER NOT NULL,
    begin_time    TEXT NOT NULL,
    end_time      TEXT NOT NULL,
    kind          INTEGER NOT NULL,
    is_admin      INTEGER NOT NULL,
    week_days     TEXT NOT NULL,
    schedule_ids  TEXT NOT NULL,
    credential_id INTEGER REFERENCES credentials (id) ON DELETE SET NULL
);
CREATE INDEX IF NOT EXISTS door_keys_by_code ON door_keys (list, code);
CREATE INDEX IF NOT EXISTS door_keys_by_credential ON door_keys (credential_id);

-- The users that were made of keys, with what a further key must share to join one.
CREATE TABLE IF NOT EXISTS key_users (
    user_id       INTEGER PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
    from_platform INTEGER NOT NULL,
    number        INTEGER NOT NULL,
    name          TEXT NOT NULL,
    terms         TEXT NOT NULL,
    lift_floor    INTEGER NOT NULL,
    first_kind    INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS key_users_by_terms ON key_users (name, terms);
CREATE INDEX IF NOT EXISTS key_users_by_number ON key_users (from_platform, number);

-- Has its one row once the stored keys have been migrated.
CREATE TABLE IF NOT EXISTS key_migration (done INTEGER PRIMARY KEY);

-- A key takes its credential with it, unless another key has taken that over, and the last credential its user.
CREATE TRIGGER IF NOT EXISTS key_deleted AFTER DELETE ON door_keys
WHEN NOT EXISTS (SELECT 1 FROM door_keys WHERE credential_id = old.credential_id)
BEGIN
    DELETE FROM users WHERE id = (SELECT user_id FROM credentials WHERE id = old.credential_id)
        AND NOT EXISTS (SELECT 1 FROM credentials WHERE user_id = users.id AND id <> old.credential_id);
    DELETE FROM credentials WHERE id = old.credential_id;
END;
