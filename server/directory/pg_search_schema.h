// The search's table of a PostgreSQL directory: one row per station that is not hidden,
// with everything a search may name, kept by triggers as the stations, their streams and
// their community facts change, as in the SQLite file. A search then reads one table:
//   - in the order of its results (most clicked, then the name with its ASCII letters
//     folded, then the number), so that a page of the most clicked stops after its rows;
//   - through trigram indexes (pg_trgm) for the texts searched anywhere within, when the
//     server lets the extension be made; without them the search is the same, only slower.
// Run after the tables it follows (pg_schema.h), in the schema's transaction; safe to run
// again on tables that have it already.
#pragma once

namespace station::sql {

inline constexpr const char *kPgSearchSchema = R"sql(
DO $$ BEGIN
  -- Directories written before this table had a view of the same name.
  IF EXISTS (SELECT 1 FROM pg_views WHERE schemaname = current_schema()
             AND viewname = 'finder') THEN
    DROP VIEW finder;
  END IF;
END $$;
CREATE TABLE IF NOT EXISTS finder (
  station_id BIGINT PRIMARY KEY,
  clicks BIGINT NOT NULL,
  name TEXT NOT NULL,
  words TEXT NOT NULL,
  country TEXT NOT NULL,
  language TEXT NOT NULL,
  tags TEXT NOT NULL,
  codec TEXT NOT NULL,
  bitrate BIGINT NOT NULL
);
-- The row of station `changed` as it is now: written when it is shown, gone when it is
-- hidden or deleted. An upsert, since two transactions may change parts of one station at
-- once; in PL/pgSQL, whose statements are planned once a session, not at every call.
CREATE OR REPLACE FUNCTION finder_refresh(changed BIGINT) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO finder AS f (station_id, clicks, name, words, country, language, tags, codec,
                           bitrate)
    SELECT s.id, COALESCE(c.clickcount, 0), s.name, s.name || ' ' || s.caption || ' ' || s.genre,
           COALESCE(t.country, ''), COALESCE(c.language, ''), COALESCE(c.tags, s.genre),
           COALESCE(t.codec, ''), COALESCE(t.bitrate, 0)
    FROM stations s LEFT JOIN streams t ON t.station_id = s.id
    LEFT JOIN community c ON c.station_id = s.id WHERE s.id = changed AND s.hidden = 0
  ON CONFLICT (station_id) DO UPDATE SET clicks = EXCLUDED.clicks, name = EXCLUDED.name,
    words = EXCLUDED.words, country = EXCLUDED.country, language = EXCLUDED.language,
    tags = EXCLUDED.tags, codec = EXCLUDED.codec, bitrate = EXCLUDED.bitrate
  WHERE (f.clicks, f.name, f.words, f.country, f.language, f.tags, f.codec, f.bitrate)
    IS DISTINCT FROM (EXCLUDED.clicks, EXCLUDED.name, EXCLUDED.words, EXCLUDED.country,
                      EXCLUDED.language, EXCLUDED.tags, EXCLUDED.codec, EXCLUDED.bitrate);
  IF NOT FOUND THEN
    DELETE FROM finder WHERE station_id = changed
      AND NOT EXISTS (SELECT 1 FROM stations s WHERE s.id = changed AND s.hidden = 0);
  END IF;
END $$;
CREATE OR REPLACE FUNCTION finder_follow_station() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'DELETE' THEN
    PERFORM finder_refresh(NEW.id);
  END IF;
  IF TG_OP = 'DELETE' OR OLD.id <> NEW.id THEN
    PERFORM finder_refresh(OLD.id);
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE FUNCTION finder_follow_part() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'DELETE' THEN
    PERFORM finder_refresh(NEW.station_id);
  END IF;
  IF TG_OP = 'DELETE' OR OLD.station_id <> NEW.station_id THEN
    PERFORM finder_refresh(OLD.station_id);
  END IF;
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER finder_station_added_or_gone AFTER INSERT OR DELETE ON stations
  FOR EACH ROW EXECUTE FUNCTION finder_follow_station();
CREATE OR REPLACE TRIGGER finder_station_changed AFTER UPDATE ON stations
  FOR EACH ROW WHEN (OLD.* IS DISTINCT FROM NEW.*) EXECUTE FUNCTION finder_follow_station();
CREATE OR REPLACE TRIGGER finder_stream_added_or_gone AFTER INSERT OR DELETE ON streams
  FOR EACH ROW EXECUTE FUNCTION finder_follow_part();
CREATE OR REPLACE TRIGGER finder_stream_changed AFTER UPDATE ON streams
  FOR EACH ROW WHEN (OLD.* IS DISTINCT FROM NEW.*) EXECUTE FUNCTION finder_follow_part();
CREATE OR REPLACE TRIGGER finder_facts_added_or_gone AFTER INSERT OR DELETE ON community
  FOR EACH ROW EXECUTE FUNCTION finder_follow_part();
CREATE OR REPLACE TRIGGER finder_facts_changed AFTER UPDATE ON community
  FOR EACH ROW WHEN (OLD.* IS DISTINCT FROM NEW.*) EXECUTE FUNCTION finder_follow_part();
-- Every station as it is now.
TRUNCATE finder;
INSERT INTO finder (station_id, clicks, name, words, country, language, tags, codec, bitrate)
  SELECT s.id, COALESCE(c.clickcount, 0), s.name, s.name || ' ' || s.caption || ' ' || s.genre,
         COALESCE(t.country, ''), COALESCE(c.language, ''), COALESCE(c.tags, s.genre),
         COALESCE(t.codec, ''), COALESCE(t.bitrate, 0)
  FROM stations s LEFT JOIN streams t ON t.station_id = s.id
  LEFT JOIN community c ON c.station_id = s.id WHERE s.hidden = 0;
-- The order of the results, of all and of one country's.
CREATE INDEX IF NOT EXISTS finder_by_rank
  ON finder (clicks DESC, (ascii_fold(name) COLLATE "C"), station_id);
CREATE INDEX IF NOT EXISTS finder_by_country
  ON finder (country, clicks DESC, (ascii_fold(name) COLLATE "C"), station_id);
-- Trigrams of the folded texts that a search finds anywhere within (LIKE '%...%'), when
-- the server lets the extension be made: a failure here leaves the rest of the schema.
DO $$ BEGIN
  CREATE EXTENSION IF NOT EXISTS pg_trgm;
  CREATE INDEX IF NOT EXISTS finder_by_words ON finder USING gin (ascii_fold(words) gin_trgm_ops);
  CREATE INDEX IF NOT EXISTS finder_by_language
    ON finder USING gin (ascii_fold(language) gin_trgm_ops);
  CREATE INDEX IF NOT EXISTS finder_by_tags ON finder USING gin (ascii_fold(tags) gin_trgm_ops);
EXCEPTION WHEN OTHERS THEN
  NULL;
END $$;
ANALYZE finder;
)sql";

// Whether the search's texts have their trigram indexes.
inline constexpr const char *kPgSearchHasTrigrams =
    "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema()"
    " AND indexname = 'finder_by_words'";

} // namespace station::sql
