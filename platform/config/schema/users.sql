-- Ids are never used twice, so a request that outlives its user cannot act on another.
CREATE TABLE IF NOT EXISTS users (
    id                  INTEGER PRIMARY KEY AUTOINCREMENT,
    per_id              TEXT NOT NULL,
    name                TEXT NOT NULL,
    source              INTEGER NOT NULL,
    schedule_relay      TEXT NOT NULL,
    meta                TEXT NOT NULL,
    web_relay           INTEGER NOT NULL,
    lift_floors         TEXT NOT NULL,
    unit_apt            TEXT NOT NULL,
    area                INTEGER NOT NULL,
    company             TEXT NOT NULL,
    valid_start         TEXT NOT NULL,
    valid_end           TEXT NOT NULL,
    two_factor_bypass   INTEGER NOT NULL,
    alarm_disarm        INTEGER NOT NULL,
    schedule_activation TEXT NOT NULL,
    lockdown_bypass     INTEGER NOT NULL,
    elevator_access     TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS users_by_per_id ON users (per_id, source);

CREATE TABLE IF NOT EXISTS credentials (
    id           INTEGER PRIMARY KEY,
    user_id      INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    kind         INTEGER NOT NULL,
    code         TEXT NOT NULL,
    per_type     INTEGER NOT NULL,
    always_valid INTEGER NOT NULL,
    begin_time   INTEGER NOT NULL,
    end_time     INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS credentials_by_code ON credentials (kind, code);
CREATE INDEX IF NOT EXISTS credentials_by_user ON credentials (user_id);
