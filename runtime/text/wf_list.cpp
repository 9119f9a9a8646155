// Doubly linked lists of owned NUL-terminated texts.
#include <cstdlib>

#include "runtime/text/wf_text.h"

// The zeroed memory leaves text, prev and next null, so a new node is already a complete list of
// one.
WfListNode* WfListNodeNew() { return static_cast<WfListNode*>(std::calloc(1, sizeof(WfListNode))); }

WfListNode* WfListNew(const char* text) { return WfListInsAfter(nullptr, text); }

// Joins the neighbours before freeing. A caller whose list pointer is this node must take
// node->next first, as WfListRemove does.
void WfListNodeFree(WfListNode* node) {
  if (!node) return;
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  std::free(node->text);
  std::free(node);
}

WfListNode* WfListFirst(WfListNode* node) {
  if (!node) return nullptr;
  while (node->prev) node = node->prev;
  return node;
}

WfListNode* WfListLast(WfListNode* node) {
  if (!node) return nullptr;
  while (node->next) node = node->next;
  return node;
}

// Searches forward only, so entries before node are not seen. Only exact == 1 respects case, and a
// node with a null text does not match.
WfListNode* WfListFind(WfListNode* node, const char* name, int exact) {
  if (!name) return nullptr;
  for (; node; node = node->next) {
    if (exact == 1 ? WfStrEq(node->text, name) : WfStrEqNoCase(node->text, name)) return node;
  }
  return nullptr;
}

WfListNode* WfListFindSub(WfListNode* node, const char* pattern, int caseFlag, int& pos) {
  pos = -1;
  if (!pattern) return nullptr;
  for (; node; node = node->next) {
    int p = caseFlag == 0 ? WfStrFindNoCase(pattern, node->text) : WfStrFind(pattern, node->text);
    if (p >= 0) {
      pos = p;
      return node;
    }
  }
  return nullptr;
}

namespace {
// A null text gives a node without text. If the copy fails the node is freed too, so callers get a
// whole node or null.
WfListNode* NewNode(const char* text) {
  WfListNode* n = WfListNodeNew();
  if (!n) return nullptr;
  if (text) {
    n->text = WfStrDup(text);
    if (!n->text) {
      std::free(n);
      return nullptr;
    }
  }
  return n;
}
}  // namespace

WfListNode* WfListInsAfter(WfListNode* node, const char* text) {
  WfListNode* n = NewNode(text);
  if (!n || !node) return n;
  n->prev = node;
  // The old node->next must be read and linked back before node->next is overwritten, or the rest
  // of the list is lost.
  n->next = node->next;
  if (node->next) node->next->prev = n;
  node->next = n;
  return n;
}

// When node was the head, the returned node is the new head and the caller's old pointer now
// refers to the second entry.
WfListNode* WfListInsBefore(WfListNode* node, const char* text) {
  WfListNode* n = NewNode(text);
  if (!n || !node) return n;
  n->next = node;
  n->prev = node->prev;
  if (node->prev) node->prev->next = n;
  node->prev = n;
  return n;
}

WfListNode* WfListAddUnique(WfListNode* list, const char* text, int exact, int& added) {
  added = 0;
  // A duplicate and a failed allocation both return list with added 0. A null text finds no
  // duplicate, so it is appended each time.
  if (WfListFind(list, text, exact)) return list;
  WfListNode* n = WfListInsAfter(WfListLast(list), text);
  if (!n) return list;
  added = 1;
  return list ? list : n;
}

WfListNode* WfListRemove(WfListNode* list, const char* text, int exact, int& removed) {
  removed = 0;
  WfListNode* found = WfListFind(list, text, exact);
  if (!found) return list;
  // The new head is taken before the free, since list->next cannot be read afterwards; removing
  // the sole entry gives null.
  WfListNode* result = found == list ? list->next : list;
  WfListNodeFree(found);
  removed = 1;
  return result;
}

char* WfListText(WfListNode* node, int n) {
  for (; node && n > 0; --n) node = node->next;
  for (; node && n < 0; ++n) node = node->prev;
  return node ? node->text : nullptr;
}

int WfListCount(WfListNode* node) {
  int n = 0;
  for (; node; node = node->next) ++n;
  return n;
}

WfListNode* WfListCopy(WfListNode* node) {
  WfListNode* first = nullptr;
  WfListNode* last = nullptr;
  for (; node; node = node->next) {
    WfListNode* n = NewNode(node->text);
    // A failed copy releases the nodes built so far, and WfListFree supplies the null result.
    if (!n) return WfListFree(first);
    if (last) {
      last->next = n;
      n->prev = last;
    } else {
      first = n;
    }
    last = n;
  }
  return first;
}

// Frees from node to the end. Entries before it survive as a list of their own, because the link
// into the freed part is cut first.
WfListNode* WfListFree(WfListNode* node) {
  if (node && node->prev) node->prev->next = nullptr;
  while (node) {
    WfListNode* next = node->next;
    std::free(node->text);
    std::free(node);
    node = next;
  }
  return nullptr;
}

char** WfListToVec(WfListNode* node, int& count) {
  count = 0;
  int n = WfListCount(node);
  char** vec = WfPtrVecNew(n);
  if (!vec) return nullptr;
  for (int i = 0; i < n; ++i, node = node->next) {
    if (node->text && !(vec[i] = WfStrDup(node->text))) {
      WfStrVecFree(n, vec);
      return nullptr;
    }
  }
  // Set only once each text is copied, so a failure leaves count at 0.
  count = n;
  return vec;
}

// The flags array, when given, needs one element for each entry from list onward. Each match
// result is 0 or 1, so their sum is the count.
int WfListWildFlags(WfListNode* list, const char* pattern, int caseFlag, int* flags) {
  int count = 0;
  for (int i = 0; list; list = list->next, ++i) {
    int m = WfWildMatch(pattern, list->text, caseFlag);
    if (flags) flags[i] = m;
    count += m;
  }
  return count;
}
