/*
 * Implements the callback registry and the handler lists. The registry stores each entry by value
 * in the bucket its name hashes to, and keeps the pointers that the bucket's Append returns in a
 * second list, so entries can be listed in registration order. A handler list keeps its callbacks
 * and arguments in two lists that are always appended together, so index i of one pairs with index
 * i of the other. Invoke numbers each outermost run through a nesting depth that is shared by
 * every list.
 */
#include "gui_callbacks.h"

#include <cstdlib>
#include <cstring>

#include "strings.h"

CallbackRegistry::CallbackRegistry() {}

int CallbackRegistry::Bucket(const char* name) {
    int sum = 0;
    if (name)
        for (const char* p = name; *p; ++p) sum += (signed char)*p;
    // A byte above 127 counts as negative, so the sum can go below zero. For example, the single
    // byte 0xE9 sums to -23; -23 % 1000 is -23, and adding 1000 gives bucket 977.
    int bucket = sum % kBucketCount;
    if (bucket < 0) bucket += kBucketCount;
    return bucket;
}

void CallbackRegistry::Register(const char* name, GuiCallback callback) {
    if (!name) return;
    CallbackEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    CopyString(entry.name, sizeof(entry.name), name);
    entry.callback = callback;
    // The bucket of the stored (possibly cut) name, so that a lookup of the
    // same text finds it.
    if (CallbackEntry* stored = buckets[Bucket(entry.name)].Append(entry)) order.Append(stored);
}

const CallbackEntry* CallbackRegistry::RegisteredAt(unsigned i) {
    CallbackEntry** entry = i < order.Count() ? order.At(i) : nullptr;
    return entry ? *entry : nullptr;
}

GuiCallback CallbackRegistry::Find(const char* name) {
    // Stored names are cut to 127 characters, so a longer name can never equal any of them.
    if (!name || std::strlen(name) > (size_t)kMaxNameLength) return nullptr;
    IndexedList<CallbackEntry>& bucket = buckets[Bucket(name)];
    for (unsigned i = 0; i < bucket.Count(); ++i) {
        CallbackEntry* entry = bucket.At(i);
        if (entry && std::strcmp(entry->name, name) == 0) return entry->callback;
    }
    return nullptr;
}

void CallbackRegistry::Clear() {
    order.Clear();
    for (int i = 0; i < kBucketCount; ++i) buckets[i].Clear();
}

void GuiHandlerList::Add(GuiCallback callback, const char* argument) {
    char* copy = nullptr;
    SetString(copy, argument);  // null for an empty argument
    arguments.Append(copy);
    callbacks.Append(callback);
}

namespace {
unsigned s_runDepth = 0;   // handler lists running inside one another
unsigned s_runCount = 0;   // outermost runs so far
unsigned s_currentRun = 0;
}  // namespace

unsigned CurrentHandlerRun() { return s_currentRun; }

bool GuiHandlerList::Invoke(void* sender) {
    // Only the outermost Invoke takes a new run number; nested lists share it.
    if (s_runDepth++ == 0) {
        // On wraparound the count skips 0, because 0 means outside any run.
        if (++s_runCount == 0) ++s_runCount;  // 0 stays "outside any"
        s_currentRun = s_runCount;
    }
    bool goOn = true;
    unsigned n = callbacks.Count();
    for (unsigned i = 0; i < n && goOn; ++i) {
        GuiCallback* callback = callbacks.At(i);
        char** argument = arguments.At(i);
        // A missing slot or a null callback is skipped without stopping the list.
        if (!callback || !*callback) continue;
        goOn = (*callback)(sender, argument ? *argument : nullptr);
    }
    if (--s_runDepth == 0) s_currentRun = 0;
    return goOn;
}

void GuiHandlerList::Clear() {
    for (unsigned i = 0; i < arguments.Count(); ++i) {
        char** argument = arguments.At(i);
        if (argument) std::free(*argument);
    }
    arguments.Clear();
    callbacks.Clear();
}

GuiCallback GuiHandlerList::CallbackAt(unsigned i) {
    GuiCallback* callback = i < callbacks.Count() ? callbacks.At(i) : nullptr;
    return callback ? *callback : nullptr;
}

const char* GuiHandlerList::ArgumentAt(unsigned i) {
    char** argument = i < arguments.Count() ? arguments.At(i) : nullptr;
    return argument ? *argument : nullptr;
}
