#include "Runtime/Mono/RuntimeLibraryImports.h"

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
#if defined(__x86_64__)
const unsigned kJumpSlot = R_X86_64_JUMP_SLOT;
const unsigned kGlobalData = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
const unsigned kJumpSlot = R_AARCH64_JUMP_SLOT;
const unsigned kGlobalData = R_AARCH64_GLOB_DAT;
#elif defined(__i386__)
const unsigned kJumpSlot = R_386_JMP_SLOT;
const unsigned kGlobalData = R_386_GLOB_DAT;
#elif defined(__arm__)
const unsigned kJumpSlot = R_ARM_JUMP_SLOT;
const unsigned kGlobalData = R_ARM_GLOB_DAT;
#else
#error "no relocation types for this processor"
#endif

// The procedure slots use the same kind of record as the other relocations. Its info word holds
// the symbol's index above the relocation's type.
#if defined(__LP64__)
typedef ElfW(Rela) Relocation;
const ElfW(Sxword) kRelocationTable = DT_RELA;
const ElfW(Sxword) kRelocationTableSize = DT_RELASZ;
const unsigned kSymbolShift = 32;
#else
typedef ElfW(Rel) Relocation;
const ElfW(Sxword) kRelocationTable = DT_REL;
const ElfW(Sxword) kRelocationTableSize = DT_RELSZ;
const unsigned kSymbolShift = 8;
#endif

unsigned RelocationType(const Relocation& relocation)
{
    return static_cast<unsigned>(relocation.r_info & ((ElfW(Xword)(1) << kSymbolShift) - 1));
}

size_t RelocationSymbol(const Relocation& relocation)
{
    return static_cast<size_t>(relocation.r_info >> kSymbolShift);
}

struct LibraryTables
{
    ElfW(Addr) base = 0;
    const ElfW(Sym) * symbols = nullptr;
    const char* names = nullptr;
    const Relocation* procedureSlots = nullptr;
    size_t procedureSlotsSize = 0;
    const Relocation* data = nullptr;
    size_t dataSize = 0;
};

// The loader relocates most addresses of the dynamic section in place; a value below the base is
// still relative to it.
template<class T>
const T* Address(ElfW(Addr) base, ElfW(Addr) value)
{
    return reinterpret_cast<const T*>(value < base ? base + value : value);
}

bool FindRuntimeLibrary(LibraryTables& tables)
{
    // The library that defines the runtime's entry point, whatever its file is called.
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&mono_jit_init_version), &info) == 0 || info.dli_fbase == nullptr)
        return false;
    struct Search
    {
        void* wanted;
        LibraryTables* tables;
        bool found;
    } search { info.dli_fbase, &tables, false };
    dl_iterate_phdr(
        [](dl_phdr_info* library, size_t, void* userData) -> int
        {
            Search& inner = *static_cast<Search*>(userData);
            const ElfW(Dyn)* dynamic = nullptr;
            bool holdsWanted = false;
            for (int index = 0; index < library->dlpi_phnum; ++index)
            {
                const ElfW(Phdr)& header = library->dlpi_phdr[index];
                if (header.p_type == PT_DYNAMIC)
                    dynamic = reinterpret_cast<const ElfW(Dyn)*>(library->dlpi_addr + header.p_vaddr);
                if (header.p_type == PT_LOAD && header.p_offset == 0
                    && reinterpret_cast<void*>(library->dlpi_addr + header.p_vaddr) == inner.wanted)
                    holdsWanted = true;
            }
            if (!holdsWanted || dynamic == nullptr)
                return 0;
            LibraryTables& found = *inner.tables;
            const ElfW(Addr) base = library->dlpi_addr;
            found.base = base;
            for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry)
            {
                if (entry->d_tag == DT_SYMTAB)
                    found.symbols = Address<ElfW(Sym)>(base, entry->d_un.d_ptr);
                else if (entry->d_tag == DT_STRTAB)
                    found.names = Address<char>(base, entry->d_un.d_ptr);
                else if (entry->d_tag == DT_JMPREL)
                    found.procedureSlots = Address<Relocation>(base, entry->d_un.d_ptr);
                else if (entry->d_tag == DT_PLTRELSZ)
                    found.procedureSlotsSize = entry->d_un.d_val;
                else if (entry->d_tag == kRelocationTable)
                    found.data = Address<Relocation>(base, entry->d_un.d_ptr);
                else if (entry->d_tag == kRelocationTableSize)
                    found.dataSize = entry->d_un.d_val;
            }
            inner.found = found.symbols != nullptr && found.names != nullptr;
            return 1;
        },
        &search);
    return search.found;
}

// Slots after relocation may lie in read-only memory: the page is made writable for the store.
void StoreInSlot(void** slot, void* replacement)
{
    const uintptr_t pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(slot) & ~(pageSize - 1));
    mprotect(page, pageSize, PROT_READ | PROT_WRITE);
    __atomic_store_n(slot, replacement, __ATOMIC_SEQ_CST);
}

int RebindIn(
    const LibraryTables& tables, const Relocation* relocations, size_t size, const char* symbol, void* replacement)
{
    int rebound = 0;
    for (size_t index = 0; relocations != nullptr && index < size / sizeof(Relocation); ++index)
    {
        const Relocation& relocation = relocations[index];
        const unsigned type = RelocationType(relocation);
        if (type != kJumpSlot && type != kGlobalData)
            continue;
        const size_t symbolIndex = RelocationSymbol(relocation);
        if (symbolIndex == 0 || strcmp(tables.names + tables.symbols[symbolIndex].st_name, symbol) != 0)
            continue;
        StoreInSlot(reinterpret_cast<void**>(tables.base + relocation.r_offset), replacement);
        ++rebound;
    }
    return rebound;
}
} // namespace

bool RebindRuntimeLibraryImport(const char* symbol, void* replacement)
{
    LibraryTables tables;
    if (!FindRuntimeLibrary(tables))
        return false;
    const int rebound = RebindIn(tables, tables.procedureSlots, tables.procedureSlotsSize, symbol, replacement)
        + RebindIn(tables, tables.data, tables.dataSize, symbol, replacement);
    return rebound > 0;
}
