#pragma once
// What a table tells the indexes of its work area, and the moves it hands
// them while an index order is in control. The table calls these with its
// current record standing on the record concerned.
#include <cstdint>

namespace xbe {

class Table;

class RecordObserver {
 public:
  virtual ~RecordObserver() = default;
  // Throws when the indexes could not follow any change of the table (as
  // BeforeChange and BeforeWrite do then too).
  virtual void CheckChange(const Table& t) = 0;
  // The current record is about to change for the first time since it was
  // last written: it still shows the stored values.
  virtual void BeforeChange(Table& t) = 0;
  // Record rec (appended: a new one) is about to be written with image: its
  // key changes are made in memory under each index's lock, so that an index
  // that cannot take them throws before the table changes; then every index
  // whose keys it changes is marked, so that a process dying between the
  // record and its keys leaves each of them marked. Throws (nothing written,
  // nothing marked) when an index cannot take the changes or be marked.
  // Exactly one of AfterWrite, AfterAppend (the record was written) or
  // WriteFailed (it was not) follows a BeforeWrite that returned.
  virtual void BeforeWrite(Table& t, const uint8_t* image, uint32_t rec, bool appended) = 0;
  // An append is about to begin (nothing of it is done yet).
  virtual void BeforeAppend(Table& t) = 0;
  // The current record (rec) was written with its new values.
  virtual void AfterWrite(Table& t, uint32_t rec) = 0;
  // A record was appended; it is the current record.
  virtual void AfterAppend(Table& t, uint32_t rec) = 0;
  // The write announced by BeforeWrite failed: the key changes are dropped,
  // the marks stay (the record may be half written), the indexes are let go.
  virtual void WriteFailed(Table& t) = 0;
  // Batched changes of the table reached the file: write batched index pages.
  virtual void AfterFlush(Table& t) = 0;
  // Records are about to be renumbered at once (the packed table renamed
  // over the old one): mark every index as needing a rebuild, so that a crash
  // before AfterRenumber leaves them to be rebuilt, not wrong.
  virtual void BeforeRenumber(Table& t) = 0;
  // Records were removed or renumbered (pack, zap): rebuild.
  virtual void AfterRenumber(Table& t) = 0;

  // Moves in the controlling order. Each answers false when no order is in
  // control, and the table then moves in natural order.
  virtual bool GoTop(Table& t) = 0;
  virtual bool GoBottom(Table& t) = 0;
  virtual bool Skip(Table& t, int64_t distance) = 0;
  virtual bool OrderPos(Table& t, double& pos) = 0;
  virtual bool SetOrderPos(Table& t, double pos, bool& ok) = 0;
};

}  // namespace xbe
