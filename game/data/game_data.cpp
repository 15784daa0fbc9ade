/*
 * Loads and saves the game's persistent state, all held in the one global GameData: settings, the
 * computer and human profile lists, and the high-score tables. LoadAll clears everything and reads
 * the settings file. It then reads the computer contestants from computerFile as named and the
 * human save file under the save folder, and links each human's opponent slots to loaded profiles.
 * LoadConfig must run afterwards to seed default high scores when the save file gave none. Each
 * file is read all or nothing, and a failed write is discarded so that only a complete file
 * replaces the old one.
 */
#include "game_data.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "binary_file.h"
#include "file_system.h"
#include "record_io.h"
#include "strings.h"

GameData g_gameData;

const char kSettingsFile[] = "Quorvane.set";
const char kGameFile[] = "Quorvane.gam";
const char kComputerFile[] = "Quorvane.ai";
static const char kDamagedSuffix[] = ".bad";

GameData::GameData() {}

GameData::~GameData() { SetString(saveDirectory, nullptr); }

void GameData::SetSaveDirectory(const char* folder) { SetString(saveDirectory, folder); }

std::string GameData::SavePath(const char* fileName) const {
    // No separator is inserted: folder "saves/" and file "a.gam" give "saves/a.gam", but folder
    // "saves" would give "savesa.gam". A null folder or name counts as empty.
    return std::string(saveDirectory ? saveDirectory : "") + (fileName ? fileName : "");
}

// count records of one kind, all or none: on any failure nothing is kept.
static bool ReadProfiles(RecordReader& in, int count, int kind, std::vector<PlayerProfile*>& out) {
    // A negative count or one above kMaxProfiles marks the reader failed, so the loop below stops
    // before reading anything.
    if (count < 0 || count > kMaxProfiles) in.Fail();
    for (int i = 0; i < count && in.Ok(); ++i) {
        // Each profile goes into out before it is read, so one whose Read fails is still reached
        // by the cleanup below.
        PlayerProfile* p = new PlayerProfile(kind);
        out.push_back(p);
        if (!p->Read(in) || p->GetKind() != kind) in.Fail();
    }
    if (in.Ok()) return true;
    // Deletes everything in out, so callers pass an empty vector.
    for (PlayerProfile* p : out) delete p;
    out.clear();
    return false;
}

bool GameData::LoadComputerContestants() {
    BinaryFile file(computerFile, BinaryFile::Reading);
    if (!file.IsOpen()) return false;
    RecordReader in(file);
    int count = in.Int();
    std::vector<PlayerProfile*> read;
    // A missing or damaged file leaves the computer list as it was.
    if (!ReadProfiles(in, count, KIND_COMPUTER, read)) return false;
    for (PlayerProfile* p : read)
        if (!profiles.Add(p, LIST_COMPUTERS)) delete p;
    return true;
}

bool GameData::LoadPlayers() {
    std::string path = SavePath(gameFile);
    BinaryFile file(path.c_str(), BinaryFile::Reading);
    if (!file.IsOpen()) return false;
    RecordReader in(file);
    int count = in.Int();
    int current = in.Int();
    // Allowed range is -1 (none) to count-1: with count 3, a current index of 3 fails the load.
    if (current < -1 || current >= count) in.Fail();
    std::vector<PlayerProfile*> read;
    HighScoreTables tables;
    // The tables follow the records in the same file and are read only if the records were; they
    // go into a local, so a failure leaves highScores untouched.
    bool ok = ReadProfiles(in, count, KIND_HUMAN, read) && tables.Read(file);
    file.Close();
    if (!ok) {
        // ReadProfiles has already emptied read when it failed; this covers the case where only
        // the tables failed.
        for (PlayerProfile* p : read) delete p;
        // Nothing of it is used, and the next save replaces it: keep a copy.
        CopyWholeFile(path.c_str(), (path + kDamagedSuffix).c_str());
        return false;
    }
    for (PlayerProfile* p : read) {
        // Players made while a new look drew its hands and beard apart from
        // the head and hair come back as the editor shows them.
        p->appearance.UnifyColours();
        if (!profiles.Add(p, LIST_HUMANS)) delete p;
    }
    // Get gives null for -1, leaving no current profile.
    currentProfile = profiles.Get(current, LIST_HUMANS);
    highScores = tables;
    return true;
}

// Read keeps only each slot's kind and index, with the pointer null, so this must run after both
// lists are loaded: each slot is relinked through FindProfile or emptied when that profile is
// gone.
void GameData::ResolveOpponents() {
    int count = profiles.GetCount(LIST_HUMANS);
    for (int i = 0; i < count; ++i) {
        PlayerProfile* p = profiles.Get(i, LIST_HUMANS);
        for (int slot = 1; slot <= 2; ++slot) {
            OpponentSlot* o = p->GetOpponent(slot);
            if (o->index == -1) continue;
            PlayerProfile* found = FindProfile(o->kind, o->index);
            if (found) {
                o->profile = found;
                // The slot's kind becomes the found profile's, which matters when the stored kind
                // was KIND_NONE and the current list was searched.
                o->kind = found->GetKind();
            } else {
                p->ClearOpponent(slot);
            }
        }
    }
}

void GameData::LoadAll() {
    {
        BinaryFile file(SavePath(settingsFile).c_str(), BinaryFile::Reading);
        settings.Load(file);
    }
    // Everything is cleared first, so a second LoadAll neither duplicates profiles nor keeps a
    // pointer into deleted ones.
    currentProfile = nullptr;
    profiles.Clear(LIST_HUMANS);
    profiles.Clear(LIST_COMPUTERS);
    highScores.Clear();
    LoadComputerContestants();
    // Any failure to load the human file, a missing file included, asks LoadConfig to seed the
    // tables with defaults.
    insertDefaultHighScores = LoadPlayers() ? 0 : 1;
    ResolveOpponents();
}

void GameData::LoadConfig() {
    int id = g_fileSystem.GetFileId("GAME");
    TiXmlDocument doc;
    // With no "GAME" document the flag stays set and no defaults are inserted.
    if (!id || !g_fileSystem.LoadXml(id, &doc)) return;
    const TiXmlElement* root = doc.RootElement();
    config.Load(root);
    defaultHighScores.LoadDefaults(root);
    if (insertDefaultHighScores) {
        InsertDefaultHighScores();
        insertDefaultHighScores = 0;
    }
}

bool GameData::SaveSettings() {
    BinaryFile file(SavePath(settingsFile).c_str(), BinaryFile::Writing);
    bool saved = settings.Save(file);
    // Discard keeps a partly written file from replacing the old one; the result is true only when
    // both the write and the close succeed.
    if (!saved) file.Discard();
    return file.Close() == 0 && saved;
}

bool GameData::Save() {
    bool settingsSaved = SaveSettings();
    // The players' progress is written even when the settings could not be.
    bool gameSaved;
    {
        BinaryFile file(SavePath(gameFile).c_str(), BinaryFile::Writing);
        RecordWriter out(file);
        int count = profiles.GetCount(LIST_HUMANS);
        out.Int(count);
        // IndexOf searches the list of the profile's own kind, so only a human current profile
        // gets an index; anything else is written as -1, which LoadPlayers accepts.
        out.Int(currentProfile && currentProfile->GetKind() == KIND_HUMAN ? profiles.IndexOf(currentProfile) : -1);
        for (int i = 0; i < count; ++i) profiles.Get(i, LIST_HUMANS)->Write(out);
        // The order is the one LoadPlayers reads: count, current index, profiles, then the tables,
        // and the tables are written only if the records went out without error.
        gameSaved = out.Ok() && highScores.Write(file);
        if (!gameSaved) file.Discard();
        gameSaved = file.Close() == 0 && gameSaved;
    }
    return settingsSaved && gameSaved;
}


Texture* AvatarPartTexture(int gender, int part, int colour) {
    if (gender < 0 || gender > 1 || part < 0 || part >= PART_COUNT || colour < 0 || colour >= kMaxPartColours)
        return nullptr;
    return g_gameData.partTextures[gender][part][colour];
}

PlayerProfile* GameData::FindProfile(int kind, int index) {
    // The kind is passed straight on as the list number; KIND_NONE searches the current list.
    return profiles.Get(index, kind == KIND_NONE ? LIST_CURRENT : kind);
}

bool GameData::AddHighScore(PlayerProfile* profile, int score, int mode) {
    HighScoreEntry* table = highScores.GetTable(mode);
    if (!table || !profile || score <= 0) return false;
    int index = profiles.IndexOf(profile);
    // Entries store a list index, so a profile that is in no list cannot be entered.
    if (index < 0) return false;
    int kind = profile->GetKind();
    // A computer score equal to any computer entry already in the table is refused, so defaults
    // inserted again are not doubled.
    if (kind == KIND_COMPUTER)
        for (int i = 0; i < kHighScoreRows; ++i)
            if (table[i].kind == KIND_COMPUTER && table[i].score == score) return false;
    const char* name = profile->GetName() ? profile->GetName() : "";
    int place = -1;
    // The first row that is empty or lower takes the score; on a tie it goes before an entry whose
    // name sorts after. With rows 500, 300 "Bob", 300 "Zed", a new 300 for "Cat" passes Bob and
    // takes row 2, ahead of Zed.
    for (int i = 0; i < kHighScoreRows && place < 0; ++i) {
        const HighScoreEntry& e = table[i];
        if (e.kind == KIND_NONE || e.score < score) {
            place = i;
        } else if (e.score == score) {
            PlayerProfile* other = FindProfile(e.kind, e.profileIndex);
            const char* otherName = other && other->GetName() ? other->GetName() : "";
            if (std::strcmp(otherName, name) > 0) place = i;
        }
    }
    if (place < 0) return false;
    // Rows from place down shift one lower and the last row falls off.
    for (int i = kHighScoreRows - 1; i > place; --i) table[i] = table[i - 1];
    HighScoreEntry& entry = table[place];
    entry.score = score;
    GetToday(entry.date);
    entry.profileIndex = index;
    entry.kind = kind;
    return true;
}

// Defaults go in row by row across the modes: row 0 of each table, then row 1, and so on.
static const int kDefaultInsertOrder[kHighScoreTables] = {MODE_QUICK_PLAY, MODE_GROUP_PLAY, MODE_ROAD_TRIP,
                                                          MODE_PLAY_ALONE};

void GameData::InsertDefaultHighScores() {
    for (int row = 0; row < kHighScoreRows; ++row)
        for (int mode : kDefaultInsertOrder) {
            const HighScoreEntry& e = defaultHighScores.GetTable(mode)[row];
            // A default whose computer contestant is not there is left out.
            PlayerProfile* contestant = profiles.Get(e.profileIndex, LIST_COMPUTERS);
            if (e.kind == KIND_COMPUTER && contestant) AddHighScore(contestant, e.score, mode);
        }
}

void GameData::InsertDefaultHighScoresFor(int mode) {
    const HighScoreEntry* defaults = defaultHighScores.GetTable(mode);
    if (!defaults) return;
    for (int row = 0; row < kHighScoreRows; ++row) {
        PlayerProfile* contestant = profiles.Get(defaults[row].profileIndex, LIST_COMPUTERS);
        if (defaults[row].kind == KIND_COMPUTER && contestant) AddHighScore(contestant, defaults[row].score, mode);
    }
}

bool GameData::DeleteHumanProfile(int index) {
    if (!profiles.Get(index, LIST_HUMANS)) return false;
    profiles.Remove(index, LIST_HUMANS);
    static const int kModes[kHighScoreTables] = {MODE_QUICK_PLAY, MODE_ROAD_TRIP, MODE_GROUP_PLAY,
                                                 MODE_PLAY_ALONE};
    for (int mode : kModes) {
        HighScoreEntry* table = highScores.GetTable(mode);
        bool lost = false;
        // Rows are scanned from the bottom, so a removal that moves later rows up cannot skip one.
        for (int i = kHighScoreRows - 1; i >= 0; --i)
            if (table[i].kind == KIND_HUMAN && table[i].profileIndex == index) {
                highScores.RemoveEntry(i, mode);
                lost = true;
            }
        // Every table names human profiles by index, lost an entry or not.
        for (int i = 0; i < kHighScoreRows; ++i)
            if (table[i].kind == KIND_HUMAN && table[i].profileIndex > index) --table[i].profileIndex;
        // Only a table that lost a row gets its defaults again; AddHighScore's duplicate-score
        // rule skips defaults that are still there.
        if (lost) InsertDefaultHighScoresFor(mode);
    }
    // Deleting index 3 makes index 2 current; deleting index 0 makes the old index 1, now 0,
    // current, or none when the list is empty.
    currentProfile = profiles.Get(index > 0 ? index - 1 : 0, LIST_HUMANS);
    return true;
}
