CREATE TABLE IF NOT EXISTS text_messages (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    box       INTEGER NOT NULL,
    unread    INTEGER NOT NULL,
    port      INTEGER NOT NULL,
    sender    TEXT NOT NULL,
    recipient TEXT NOT NULL,
    server    TEXT NOT NULL,
    body      TEXT NOT NULL,
    date      TEXT NOT NULL,
    time      TEXT NOT NULL
);
