CREATE TABLE IF NOT EXISTS normal_door_schedules (
    id                 INTEGER PRIMARY KEY,
    door_id            INTEGER NOT NULL,
    mode               INTEGER NOT NULL,
    source             INTEGER NOT NULL,
    week_day           INTEGER NOT NULL,
    manual_termination INTEGER NOT NULL,
    begin_time         TEXT NOT NULL,
    end_time           TEXT NOT NULL
);

-- The one-time-runs and the routine schedules.
CREATE TABLE IF NOT EXISTS dated_door_schedules (
    id        INTEGER PRIMARY KEY,
    door_id   INTEGER NOT NULL,
    every_day INTEGER NOT NULL,
    source    INTEGER NOT NULL,
    kind      INTEGER NOT NULL,
    name      TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS door_schedule_dates (
    id          INTEGER PRIMARY KEY,
    schedule_id INTEGER NOT NULL REFERENCES dated_door_schedules (id) ON DELETE CASCADE,
    begin_date  TEXT NOT NULL,
    end_date    TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS door_schedule_dates_by_schedule ON door_schedule_dates (schedule_id);

CREATE TABLE IF NOT EXISTS door_schedule_times (
    id                 INTEGER PRIMARY KEY,
    schedule_id        INTEGER NOT NULL REFERENCES dated_door_schedules (id) ON DELETE CASCADE,
    mode               INTEGER NOT NULL,
    week_day           INTEGER NOT NULL,
    manual_termination INTEGER NOT NULL,
    begin_time         TEXT NOT NULL,
    end_time           TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS door_schedule_times_by_schedule ON door_schedule_times (schedule_id);

-- Once the relay schedules of an upgraded device are door schedules, in the transaction that stored them.
CREATE TABLE IF NOT EXISTS door_schedule_conversion (done INTEGER PRIMARY KEY);
