CREATE TABLE IF NOT EXISTS event_log (
    id           INTEGER PRIMARY KEY,
    type         INTEGER NOT NULL,
    status       INTEGER NOT NULL,
    info         TEXT NOT NULL,
    date         TEXT NOT NULL,
    time         TEXT NOT NULL,
    source_type  INTEGER NOT NULL,
    source_index INTEGER NOT NULL,
    trace_id     TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS door_history (
    id            INTEGER PRIMARY KEY,
    type          INTEGER NOT NULL,
    result        INTEGER NOT NULL,
    anti_passback INTEGER NOT NULL,
    reader        INTEGER NOT NULL,
    name          TEXT NOT NULL,
    code          TEXT NOT NULL,
    date          TEXT NOT NULL,
    time          TEXT NOT NULL,
    per_id        TEXT NOT NULL,
    relays        TEXT NOT NULL,
    failure       INTEGER NOT NULL,
    unlock_kind   INTEGER NOT NULL,
    duration      INTEGER NOT NULL
);

-- Each report is a JSON object of texts.
CREATE TABLE IF NOT EXISTS retrans_log (
    id     INTEGER PRIMARY KEY,
    fields TEXT NOT NULL
);
