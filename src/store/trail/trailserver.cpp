// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/trail/trailserver.h"

#include "store/sql/schema.h"
#include "store/tables/purview.h"
#include "store/tables/trail.h"
#include "store/trail/trail.h"

namespace vestrolo::Trail {

// Builds the PostgreSQL statements that let the server write trail entries itself. The trigger
// statement ties a table to the recording function, which turns each row change from a session
// without the program's setting into an entry; the append function does the same for entries
// handed over as text. Both take one advisory lock, held to the end of the transaction, read the
// last entry, number the new one after it and hash its fields together with the previous hash.
// Their field order, separator and lock key must stay the same in both, or the two kinds of entry
// no longer form one chain.
QString serverFunctionSql()
{
    namespace T = TrailTable;
    // Each value as "列=值" lines, only the changed columns of a change, a
    // password never; the hash over the same fields as Trail::hashOf.
    QString function = QStringLiteral(R"(CREATE OR REPLACE FUNCTION %19() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  seq bigint; prev text; moment text; who text; place text; win text; op text; rowkey text;
  was text := ''; now text := ''; o jsonb; n jsonb; k text; shown text;
BEGIN
  IF current_setting('vestrolo.program', true) = 'on' THEN RETURN NULL; END IF;
  PERFORM pg_advisory_xact_lock(%1);
  SELECT %2, %3 INTO seq, prev FROM %4 ORDER BY %2 DESC LIMIT 1;
  seq := coalesce(seq, 0) + 1;
  prev := coalesce(prev, '');
  moment := to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.MS');
  who := left(session_user::text, 20);
  place := left(coalesce(host(inet_client_addr()), '本机'), 64);
  win := left('程序以外：' || coalesce(current_setting('application_name', true), ''), 40);
  IF TG_OP = 'INSERT' THEN op := '新增'; n := to_jsonb(NEW); rowkey := '行号=' || NEW.rowid;
  ELSIF TG_OP = 'UPDATE' THEN op := '修改'; o := to_jsonb(OLD); n := to_jsonb(NEW); rowkey := '行号=' || OLD.rowid;
  ELSE op := '删除'; o := to_jsonb(OLD); rowkey := '行号=' || OLD.rowid;
  END IF;
  FOR k IN SELECT jsonb_object_keys(coalesce(n, o)) LOOP
    CONTINUE WHEN k = 'rowid' OR (o IS NOT NULL AND n IS NOT NULL AND o -> k = n -> k);
    IF o IS NOT NULL THEN
      shown := CASE WHEN TG_TABLE_NAME = '%5' AND k = '%6' THEN '%7' ELSE coalesce(o ->> k, '') END;
      was := was || CASE WHEN was = '' THEN '' ELSE chr(10) END || k || '=' || shown;
    END IF;
    IF n IS NOT NULL THEN
      shown := CASE WHEN TG_TABLE_NAME = '%5' AND k = '%6' THEN '%7' ELSE coalesce(n ->> k, '') END;
      now := now || CASE WHEN now = '' THEN '' ELSE chr(10) END || k || '=' || shown;
    END IF;
  END LOOP;
  INSERT INTO %4 (%2, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, %18, %3)
  VALUES (seq, moment, who, place, win, op, TG_TABLE_NAME, rowkey, was, now, false, prev,
          encode(sha256(convert_to(concat_ws(chr(31), seq::text, moment, who, place, win, op, TG_TABLE_NAME::text,
                                             rowkey, was, now, '0', prev), 'UTF8')), 'hex'));
  RETURN NULL;
END $$)");
    // The calls to arg must stay in this order: each fills the lowest markers still open, so the
    // first takes %1 to %9, the second %10 to %18 and the last %19, the function's name at the top
    // of the text.
    return function
        .arg(QString::number(kAppendLockKey), quoted(T::sequence), quoted(T::hash), quoted(Tables::trail), Tables::purview,
             Purview::password, kHiddenValue, quoted(T::time), quoted(T::operatorName))
        .arg(quoted(T::desk), quoted(T::window), quoted(T::action), quoted(T::tableName), quoted(T::rowKey), quoted(T::before),
             quoted(T::after), quoted(T::byProgram), quoted(T::previousHash))
        .arg(kServerFunction);
}

// With 41 as the highest number, the new entry gets 42 and carries the hash of 41; on an empty
// trail it gets 1 and an empty previous hash. Nulls are turned into empty text before hashing
// because concat_ws leaves nulls out, which would drop a field from the hashed text. The '1' in
// that text stands for the true stored in the by-program column, where the trigger function hashes
// '0' for false.
QString appendFunctionSql()
{
    namespace T = TrailTable;
    // Each statement of the function sees what was committed before it: the
    // end of the trail is read once the lock is held.
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION %1(moment text, who text, place text, win text, op text, tab text,
  rowkey text, was text, now text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE seq bigint; prev text;
BEGIN
  PERFORM pg_advisory_xact_lock(%2);
  SELECT %3, %4 INTO seq, prev FROM %5 ORDER BY %3 DESC LIMIT 1;
  seq := coalesce(seq, 0) + 1;
  prev := coalesce(prev, '');
  moment := coalesce(moment, ''); who := coalesce(who, ''); place := coalesce(place, ''); win := coalesce(win, '');
  op := coalesce(op, ''); tab := coalesce(tab, ''); rowkey := coalesce(rowkey, ''); was := coalesce(was, '');
  now := coalesce(now, '');
  INSERT INTO %5 (%3, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %4)
  VALUES (seq, moment, who, place, win, op, tab, rowkey, was, now, true, prev,
          encode(sha256(convert_to(concat_ws(chr(31), seq::text, moment, who, place, win, op, tab, rowkey, was, now, '1', prev),
                                   'UTF8')), 'hex'));
END $$)")
        .arg(kAppendFunction, QString::number(kAppendLockKey), quoted(T::sequence), quoted(T::hash), quoted(Tables::trail),
             quoted(T::time), quoted(T::operatorName), quoted(T::desk), quoted(T::window))
        .arg(quoted(T::action), quoted(T::tableName), quoted(T::rowKey), quoted(T::before), quoted(T::after), quoted(T::byProgram),
             quoted(T::previousHash));
}

// The literals go into the call as they are, so the caller has to quote and escape them and to
// give all nine parameters of the append function.
QString appendCallSql(const QStringList &literals)
{
    // One call of arg fills both markers, so a percent sign followed by a digit inside a literal
    // is not taken for a marker.
    return QStringLiteral("SELECT %1(%2)").arg(kAppendFunction, literals.join(QStringLiteral(", ")));
}

// The trigger function inserts into the trail, so a trigger on the trail itself would fire again
// for its own entry.
bool recordedOnServer(const QString &table) { return table != Tables::trail; }

// The function named here must exist before this statement runs, and the table needs a rowid
// column, which the function reads for the row key. Trigger names belong to their table in
// PostgreSQL, so one name serves for every table.
QString serverTriggerSql(const QString &table)
{
    return QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
        .arg(kServerTrigger, quoted(table), kServerFunction);
}

} // namespace vestrolo::Trail
