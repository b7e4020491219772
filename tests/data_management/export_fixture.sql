-- Projects whose names exercise every quoting and escaping rule, one archived; sessions in
-- Europe/Paris around both daylight-saving changes, one at the epoch, one before it, one too far
-- in the future, one of a deleted project, one without project or end.
INSERT INTO projects (id, name, archived, created_at) VALUES
  (1, 'Plain', 0, 0),
  (2, 'Comma, Inc', 0, 0),
  (3, 'Say "hi"', 0, 0),
  (4, 'Line' || char(10) || 'Feed', 0, 0),
  (5, 'Carriage' || char(13) || 'Return', 0, 0),
  (6, 'Ctl' || char(1) || char(31) || char(9) || char(8) || char(12) || '\/é' || char(127), 0, 0),
  (7, 'Emoji 😀, "x"', 0, 0),
  (8, 'Lone' || char(55296) || 'x' || char(57343), 0, 0),
  (9, 'Archived', 1, 0);
INSERT INTO work_sessions (id, started_at, ended_at, active_ms, idle_ms, project_id, task_id, created_at) VALUES
  (1, 1773044100000, 1773047700000, 59900, 1999, 1, NULL, 0),
  (2, 1773044160123, 1773044220999, 60000, 0, 2, NULL, 0),
  (3, 1773044220000, 1773044280000, 1000, 0, 3, NULL, 0),
  (4, 1773044280000, 1773044340000, 999, 1000, 4, NULL, 0),
  (5, 1773044340000, 1773044400000, 0, 0, 5, NULL, 0),
  (6, 1773044400000, 1773044460000, 0, 0, 6, NULL, 0),
  (7, 1773044460000, 1773044520000, 0, 0, 7, NULL, 0),
  (8, 1773044520000, 1773044580000, 0, 0, 8, NULL, 0),
  (9, 1773044580000, 1773044640000, 0, 0, 9, 3, 0),
  (10, 1773044640000, 1773044700000, 0, 0, 10, NULL, 0),
  (11, 1773044700000, NULL, 3600000, 0, NULL, NULL, 0),
  (12, 1774745999999, 1774746000001, 2, 0, 1, NULL, 0),
  (13, 1792888200000, 1792891800000, 3600000, 0, 1, NULL, 0),
  (14, 0, 1000, 1000, 0, NULL, NULL, 0),
  (15, -1000, 0, 1000, 0, NULL, NULL, 0),
  (16, 1797328800000, 1797328801000, 1000, 0, 1, NULL, 0),
  (17, 1797418800000, 1797418801000, 1000, 0, 1, NULL, 0);
