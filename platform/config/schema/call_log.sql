CREATE TABLE IF NOT EXISTS call_log (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    call_id       INTEGER NOT NULL,
    type          INTEGER NOT NULL,
    date          TEXT NOT NULL,
    time          TEXT NOT NULL,
    local_user    TEXT NOT NULL,
    local_server  TEXT NOT NULL,
    local_port    INTEGER NOT NULL,
    remote_number TEXT NOT NULL,
    remote_server TEXT NOT NULL,
    remote_name   TEXT NOT NULL,
    remote_port   INTEGER NOT NULL,
    duration      TEXT NOT NULL
);
