#pragma once
// The shape of whole index orders, checked page by page: what walks, seeks
// and counts may never notice because they follow the tree from its root
// (a sibling link a backward walk or the removal of an emptied page follows,
// a separator that still lets every key be found, a page two parents share).
//
// Checked for every order:
//  - every page is reached once (from one parent, by one order of the file);
//  - keys and record numbers rise strictly within every page and from page
//    to page (in the order's own ordering), and a unique order holds every
//    key once;
//  - B+ trees: every leaf lies at the same depth, no page but the root is
//    empty, each interior entry is at least the highest entry of its child
//    and below the lowest entry of the next child, and the pages of every
//    level are linked to their neighbours both ways, the ends to none;
//  - the entries found equal the order's count of them and, where the caller
//    knows them, the entries the table gives the order; every record number
//    lies within the table and has one entry at most.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "xbase_engine/index/IndexFile.h"

namespace xbetest {

// What the table says of one order.
struct OrderFacts {
  char keyType = 'C';    // how its keys are stored (compressed leaves pad text keys with blanks, others with zeros)
  int64_t entries = -1;  // the entries it must hold; -1: not known
  uint32_t records = 0;  // records in the table; 0: record numbers not checked
};

namespace shape_detail {

using xbe::idx::kMaxDepth;
using xbe::idx::kNoPage;
using xbe::idx::Node;
using xbe::idx::Order;

struct Entry {
  std::string key;
  uint32_t rec = 0;
};

class OrderShape {
 public:
  OrderShape(Order& o, const OrderFacts& facts, std::set<uint32_t>& pages)
      : o_(o), facts_(facts), pages_(pages), len_(size_t(o.fmt.length)) {}

  // An empty text when the order is sound; else the first fault found.
  std::string Fault() {
    Visit(o_.root, 0);
    if (o_.BPlus() && !failed_) CheckLinks();
    if (failed_) return fault_.str();
    const int64_t counted = o_.Count();
    if (counted != found_) Fail(o_.root) << "the order counts " << counted << " entries, its pages hold " << found_;
    if (facts_.entries >= 0 && facts_.entries != found_) {
      Fail(o_.root) << "the table gives it " << facts_.entries << " entries, its pages hold " << found_;
    }
    return fault_.str();
  }

 private:
  // The first fault is kept; what later ones say goes to sink_.
  std::ostream& Fail(uint32_t page) {
    if (failed_) return sink_;
    failed_ = true;
    fault_ << "order " << o_.name << ", page " << page << ": ";
    return fault_;
  }
  bool Failed() const { return failed_; }
  std::string KeyOf(const Node& n, int i) const { return std::string(reinterpret_cast<const char*>(n.Key(i)), len_); }
  int Compare(const Entry& a, const Entry& b) const {
    return o_.Compare(reinterpret_cast<const uint8_t*>(a.key.data()), a.rec,
                      reinterpret_cast<const uint8_t*>(b.key.data()), len_, b.rec);
  }

  // An entry in walk order: after the one before it, a record of the table
  // not seen before, a key not seen before in a unique order.
  void Take(const Node& n, int i) {
    const Entry e{KeyOf(n, i), n.recs[size_t(i)]};
    if (found_ > 0 && Compare(last_, e) >= 0) {
      Fail(n.offset) << "entry " << i << " (record " << e.rec << ") does not sort after record " << last_.rec;
    }
    if (o_.unique && found_ > 0 &&
        o_.compare(reinterpret_cast<const uint8_t*>(last_.key.data()),
                   reinterpret_cast<const uint8_t*>(e.key.data()), len_) == 0) {
      Fail(n.offset) << "the unique order holds a key twice (records " << last_.rec << " and " << e.rec << ")";
    }
    if (facts_.records > 0 && (e.rec < 1 || e.rec > facts_.records)) {
      Fail(n.offset) << "record " << e.rec << " is not in a table of " << facts_.records;
    }
    if (facts_.records > 0 && !recs_.insert(e.rec).second) Fail(n.offset) << "record " << e.rec << " has two entries";
    last_ = e;
    ++found_;
  }

  // Walks the subtree at page; answers its lowest and highest entries
  // (B+ trees) through low/high, untouched when the subtree is empty.
  void Visit(uint32_t page, int depth, Entry* low = nullptr, Entry* high = nullptr) {
    if (Failed()) return;
    if (depth >= kMaxDepth) {
      Fail(page) << "deeper than " << kMaxDepth << " levels";
      return;
    }
    if (!pages_.insert(page).second) {
      Fail(page) << "reached twice";
      return;
    }
    Node* n = o_.Load(page);
    if (o_.BPlus()) {
      VisitBPlus(*n, depth, low, high);
    } else {
      VisitBTree(page, depth);
    }
  }

  void VisitBTree(uint32_t page, int depth) {
    const int count = o_.Load(page)->n();
    for (int i = 0; i <= count && !Failed(); ++i) {
      const uint32_t kid = o_.Load(page)->kids[size_t(i)];
      if (kid != 0) Visit(kid, depth + 1);
      if (i < count && !Failed()) Take(*o_.Load(page), i);
    }
  }

  void VisitBPlus(const Node& node, int depth, Entry* low, Entry* high) {
    const uint32_t page = node.offset;
    if (levels_.size() <= size_t(depth)) levels_.resize(size_t(depth) + 1);
    levels_[size_t(depth)].push_back(page);
    if (node.n() == 0 && depth > 0) Fail(page) << "empty, below the root";
    if (node.leaf) {
      if (leafDepth_ < 0) leafDepth_ = depth;
      if (depth != leafDepth_) Fail(page) << "a leaf at depth " << depth << ", others at " << leafDepth_;
      for (int i = 0; i < node.n() && !Failed(); ++i) Take(node, i);
      if (node.n() > 0 && low) *low = Entry{KeyOf(node, 0), node.recs.front()};
      if (node.n() > 0 && high) *high = Entry{KeyOf(node, node.n() - 1), node.recs.back()};
      return;
    }
    const int count = node.n();
    Entry previous;  // the entry before i
    for (int i = 0; i < count && !Failed(); ++i) {
      const Node* n = o_.Load(page);
      const Entry sep{KeyOf(*n, i), n->recs[size_t(i)]};
      Entry first, last;
      Visit(n->kids[size_t(i)], depth + 1, &first, &last);
      if (Failed()) return;
      if (Compare(last, sep) > 0) {
        Fail(page) << "entry " << i << " (record " << sep.rec << ") is below its child's highest (record "
                   << last.rec << ")";
      }
      if (i > 0 && Compare(previous, first) >= 0) {
        Fail(page) << "entry " << i - 1 << " (record " << previous.rec << ") is not below the next child's lowest";
      }
      previous = sep;
      if (i == 0 && low) *low = first;
      if (high) *high = last;
    }
  }

  // Each level's pages, as the walk met them left to right, are each
  // other's siblings.
  void CheckLinks() {
    for (size_t d = 0; d < levels_.size() && !Failed(); ++d) {
      const std::vector<uint32_t>& level = levels_[d];
      for (size_t i = 0; i < level.size() && !Failed(); ++i) {
        const Node* n = o_.Load(level[i]);
        const uint32_t left = i > 0 ? level[i - 1] : kNoPage;
        const uint32_t right = i + 1 < level.size() ? level[i + 1] : kNoPage;
        if (n->left != left) Fail(level[i]) << "left sibling " << n->left << ", want " << left << " (level " << d << ")";
        if (n->right != right) {
          Fail(level[i]) << "right sibling " << n->right << ", want " << right << " (level " << d << ")";
        }
      }
    }
  }

  Order& o_;
  const OrderFacts& facts_;
  std::set<uint32_t>& pages_;
  size_t len_;
  bool failed_ = false;
  std::ostringstream fault_, sink_;
  int64_t found_ = 0;
  Entry last_;
  std::set<uint32_t> recs_;
  std::vector<std::vector<uint32_t>> levels_;
  int leafDepth_ = -1;
};

}  // namespace shape_detail

// Checks one order inside its file's read or write bracket. pages gathers
// the pages met, so that the orders of one file are checked not to share any.
inline ::testing::AssertionResult OrderIsSound(xbe::idx::Order& o, const OrderFacts& facts,
                                               std::set<uint32_t>& pages) {
  const std::string fault = shape_detail::OrderShape(o, facts, pages).Fault();
  if (fault.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault;
}

inline ::testing::AssertionResult OrderIsSound(xbe::idx::Order& o, const OrderFacts& facts = {}) {
  std::set<uint32_t> pages;
  return OrderIsSound(o, facts, pages);
}

// What the table gives each order of a file.
using FactsOf = std::function<OrderFacts(const xbe::idx::Order&)>;

// The index file at path opened for reading as it is on disk, outside any
// work area: its orders compare keys in machine order and take their key
// types from facts (without it, all are text).
inline std::unique_ptr<xbe::idx::IndexFile> OpenIndexAsItIs(const std::string& path, const FactsOf& facts = {}) {
  auto f = xbe::idx::IndexFile::Open(path, false);
  f->bind = [facts](xbe::idx::Order& o) { o.fmt.type = facts ? facts(o).keyType : 'C'; };
  f->Refresh();
  return f;
}

// Checks every order of the index file at path as it is on disk.
inline ::testing::AssertionResult IndexFileIsSound(const std::string& path, const FactsOf& facts) {
  try {
    auto f = OpenIndexAsItIs(path, facts);
    return f->Read(0, [&] {
      std::set<uint32_t> pages;
      for (auto& o : f->Orders()) {
        auto r = OrderIsSound(*o, facts(*o), pages);
        if (!r) return r << " (" << path << ")";
      }
      return ::testing::AssertionSuccess();
    });
  } catch (const xbe::XbError& e) {
    return ::testing::AssertionFailure() << path << ": " << e.what();
  }
}

// Checks the index file at path whose orders all hold text keys, one for
// each of the table's records.
inline ::testing::AssertionResult TextOrdersSound(const std::string& path, int records) {
  return IndexFileIsSound(path, [records](const xbe::idx::Order&) {
    return OrderFacts{'C', records, uint32_t(records)};
  });
}

}  // namespace xbetest
