-- The factory defaults, in section 39. They can be changed like any other item; a factory reset puts them back.
INSERT OR IGNORE INTO items (section, key, value) VALUES
    -- What the settings show for the access codes while they are not set. No door opens for these.
    (39, 218, '9462'), (39, 219, '9406'), (39, 220, '9462'), (39, 221, '9352'),
    -- Line keys 1 to 3 stand for the three accounts.
    (39, 4096, '14'), (39, 4098, '1'), (39, 4112, '14'), (39, 4114, '2'), (39, 4128, '14'), (39, 4130, '3'),
    -- The push button is a speed dial on the first account.
    (39, 4352, '10'), (39, 4354, '1'),
    -- OK shows the status; Forward, Book and Redial do what they say.
    (39, 4608, '4'), (39, 4640, '6'), (39, 4656, '5'), (39, 4672, '13');
