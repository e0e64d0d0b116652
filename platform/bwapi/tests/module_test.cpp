// Module libraries as the host sees them: what they export, that the entry point gives a
// working module, that each library keeps its own BWAPI::Broodwar, and that constants copied
// while a library loads are already right.
#include "support/StubGame.h"

#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace
{
using bwtest::StubGame;

// The names a shared library defines in its dynamic symbol table (what it exports).
std::set<std::string> exportedSymbols(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, SELFMAG, ELFMAG) != 0 ||
      image[EI_CLASS] != ELFCLASS64)
  {
    ADD_FAILURE() << path << " is not a 64-bit ELF file";
    return names;
  }
  auto read = [&](std::size_t offset, auto& out) {
    if (offset + sizeof out > image.size())
      return false;
    std::memcpy(&out, image.data() + offset, sizeof out);
    return true;
  };
  Elf64_Ehdr header;
  read(0, header);
  for (int i = 0; i < header.e_shnum; ++i)
  {
    Elf64_Shdr symbols;
    Elf64_Shdr strings;
    if (!read(header.e_shoff + i * sizeof(Elf64_Shdr), symbols) || symbols.sh_type != SHT_DYNSYM ||
        !read(header.e_shoff + symbols.sh_link * sizeof(Elf64_Shdr), strings))
      continue;
    for (std::size_t at = symbols.sh_offset; at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size;
         at += sizeof(Elf64_Sym))
    {
      Elf64_Sym symbol;
      const int binding = read(at, symbol) ? ELF64_ST_BIND(symbol.st_info) : STB_LOCAL;
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
          strings.sh_offset + symbol.st_name >= image.size())
        continue;
      names.insert(image.c_str() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

// One module library loaded as the host loads it, and the module its entry point returned.
class LoadedModule
{
public:
  LoadedModule(const char* path, BWAPI::Game* game) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL))
  {
    if (handle_ == nullptr)
    {
      ADD_FAILURE() << dlerror();
      return;
    }
    auto entry = reinterpret_cast<BWAPI::NewAIModuleFn>(dlsym(handle_, BWAPI::NewAIModuleSymbol));
    if (entry == nullptr)
      ADD_FAILURE() << path << " has no " << BWAPI::NewAIModuleSymbol;
    else
      module_.reset(entry(game));
  }
  ~LoadedModule()
  {
    module_.reset();
    if (handle_ != nullptr)
      dlclose(handle_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  BWAPI::AIModule& operator*() const { return *module_; }
  BWAPI::AIModule* operator->() const { return module_.get(); }
  explicit operator bool() const { return module_ != nullptr; }

private:
  void* handle_;
  std::unique_ptr<BWAPI::AIModule> module_;
};

TEST(ModuleLibrary, ExportsOnlyNewAIModule)
{
  for (const char* path : {BW_TEST_ECHO_A, BW_TEST_ECHO_B, BW_TEST_STATIC_INIT})
    EXPECT_EQ(exportedSymbols(path), std::set<std::string>{"newAIModule"}) << path;
}

TEST(ModuleLibrary, EntryPointReturnsAWorkingModule)
{
  StubGame game;
  LoadedModule module(BW_TEST_ECHO_A, &game);
  ASSERT_TRUE(module);
  module->onStart();
  game.frame = 7;
  module->onFrame();
  module->onSendText("100% done");
  module->onUnitShow(nullptr);  // a callback the module does not override keeps the empty default

  EXPECT_EQ(game.printed, std::vector<std::string>{"start echo_a"});
  ASSERT_EQ(game.chat.size(), 2u);
  EXPECT_FALSE(game.chat[0].toAllies);
  EXPECT_EQ(game.chat[0].text, "echo_a frame 7");
  EXPECT_TRUE(game.chat[1].toAllies);
  EXPECT_EQ(game.chat[1].text, "100% done");
}

TEST(ModuleLibrary, EachLibraryHasItsOwnBroodwar)
{
  StubGame gameA;
  StubGame gameB;
  LoadedModule a(BW_TEST_ECHO_A, &gameA);
  LoadedModule b(BW_TEST_ECHO_B, &gameB);
  ASSERT_TRUE(a && b);
  gameA.frame = 1;
  gameB.frame = 2;
  a->onFrame();
  b->onFrame();
  a->onFrame();

  ASSERT_EQ(gameA.chat.size(), 2u);
  EXPECT_EQ(gameA.chat[0].text, "echo_a frame 1");
  EXPECT_EQ(gameA.chat[1].text, "echo_a frame 1");
  ASSERT_EQ(gameB.chat.size(), 1u);
  EXPECT_EQ(gameB.chat[0].text, "echo_b frame 2");

  // Value-type code inside each library reads that library's game too.
  gameA.tileWidth = 64;
  gameB.tileWidth = 128;
  a->onNukeDetect(BWAPI::Position(3000, 100));
  b->onNukeDetect(BWAPI::Position(3000, 100));
  EXPECT_EQ(gameA.printed, std::vector<std::string>{"off the map"});
  EXPECT_EQ(gameB.printed, std::vector<std::string>{"on the map"});
  // The host's copy is never set by a module.
  EXPECT_EQ(BWAPI::Broodwar, nullptr);
}

TEST(ModuleLibrary, ConstantsCopiedWhileLoadingAreRight)
{
  StubGame game;
  LoadedModule module(BW_TEST_STATIC_INIT, &game);
  ASSERT_TRUE(module);
  module->onStart();

  using namespace BWAPI;
  auto pair = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  const std::vector<std::string> expected = {
      std::to_string(UnitTypes::Zerg_Lurker.getID()) + " " +
          std::to_string(TechTypes::Lurker_Aspect.getID()) + " " +
          std::to_string(UpgradeTypes::Zerg_Carapace.getID()) + " " +
          std::to_string(Orders::PlayerGuard.getID()),
      pair(Positions::Invalid.x(), Positions::Invalid.y()),
      pair(Positions::None.x(), Positions::None.y()),
      pair(TilePositions::Unknown.x(), TilePositions::Unknown.y())};
  EXPECT_EQ(game.printed, expected);
  // The game's ids, not the zero an unrun initialiser leaves.
  EXPECT_EQ(game.printed.at(0), "103 32 3 3");
  EXPECT_EQ(game.printed.at(1), "32000,32000");
}
}
