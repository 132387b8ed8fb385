CREATE TABLE IF NOT EXISTS access_schedules (
    number            INTEGER PRIMARY KEY AUTOINCREMENT,
    id                INTEGER NOT NULL,
    name              TEXT NOT NULL,
    source            INTEGER NOT NULL,
    type              INTEGER NOT NULL,
    dates             TEXT NOT NULL,
    week_days         TEXT NOT NULL,
    times             TEXT NOT NULL,
    holiday_exemption INTEGER NOT NULL,
    UNIQUE (source, id)
);

-- A negative number marks a schedule that is built in.
INSERT OR IGNORE INTO access_schedules VALUES
    (-2, 1001, 'Always', -1, 2, '', '0123456', '00:00-23:59', 0),
    (-1, 1002, 'Never', -1, 2, '', '0123456', '-', 0);

CREATE TABLE IF NOT EXISTS holidays (
    id         INTEGER PRIMARY KEY,
    name       TEXT NOT NULL,
    yearly     INTEGER NOT NULL,
    begin_date TEXT NOT NULL,
    end_date   TEXT NOT NULL,
    work_time  INTEGER NOT NULL,
    work_begin TEXT NOT NULL,
    work_end   TEXT NOT NULL,
    company    TEXT NOT NULL,
    source     INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS card_schedules (
    number     INTEGER PRIMARY KEY,
    id         INTEGER NOT NULL UNIQUE,
    type       INTEGER NOT NULL,
    day_mask   INTEGER NOT NULL,
    begin_date TEXT NOT NULL,
    end_date   TEXT NOT NULL,
    begin_time TEXT NOT NULL,
    end_time   TEXT NOT NULL,
    name       TEXT NOT NULL
);
