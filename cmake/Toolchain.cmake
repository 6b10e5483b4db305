# Compiler cache, warnings and sanitizers shared by every target of the project.

find_program(VELTO_CCACHE ccache)
if(VELTO_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${VELTO_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${VELTO_CCACHE}")
endif()

find_package(Threads REQUIRED)

# A 32-bit target (the TV) reads files and folders with 64-bit offsets, as the 64-bit build always
# does: with 32-bit ones a folder whose entries' positions pass 32 bits (ext4's hashed folders) reads
# as empty, and a file of 2 GiB or more can be neither opened nor measured.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_compile_definitions(_FILE_OFFSET_BITS=64)
endif()

# Static libraries are thin archives: they name their objects rather than copy them, so the engine's
# objects are not on the disk twice.
foreach(language C CXX)
    set(CMAKE_${language}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${language}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# Executables (the test programs, benchmarks and tools) are linked at a fixed address: a
# sanitizer build's test program otherwise starts by applying millions of relative relocations,
# one for each sanitizer record, on every run. The engine library stays position independent for
# libVeltoPlayer.so.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")

# Programs and libraries link with lld where it is installed (Tools/setup.sh installs it): each test
# program holds the whole engine, in a sanitizer build hundreds of megabytes, and the default linker
# spends several times lld's processor time on every one. The cross build keeps its own linker.
find_program(VELTO_LLD ld.lld)
if(VELTO_LLD AND NOT CMAKE_CROSSCOMPILING)
    add_link_options(-fuse-ld=lld)
endif()

# Flags for code that is ours: warnings on, errors where the option asks for it.
add_library(velto_warnings INTERFACE)
# Shadowed names and functions defined without a declaration (that should be static or in an
# anonymous namespace) are faults in our code too.
target_compile_options(velto_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter -Wshadow -Wmissing-declarations)
if(VELTO_WERROR)
    target_compile_options(velto_warnings INTERFACE -Werror)
    # GCC 12 reports these from inlined standard-library copies at -O3 where no overflow exists;
    # they stay warnings so the optimised builds still build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(velto_warnings INTERFACE -Wno-error=stringop-overflow -Wno-error=array-bounds)
    endif()
endif()

if(VELTO_SANITIZE)
    # Line tables are all the sanitizers' reports read (the names of a frame's objects come from the
    # instrumentation): the full debug information would cost a tenth more compile time and a fifth
    # more disk in the build CI runs.
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
    add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer cannot share a build with AddressSanitizer; it gets a build folder of its own.
if(VELTO_THREAD_SANITIZE)
    if(VELTO_SANITIZE)
        message(FATAL_ERROR "VELTO_THREAD_SANITIZE and VELTO_SANITIZE cannot be combined")
    endif()
    # ThreadSanitizer does not see standalone fences, and GCC warns for each one (-Wtsan). The
    # stream buffer's fences stand beside sequentially consistent loads and stores of its shared
    # positions, which ThreadSanitizer does see, so nothing it needs is hidden from it.
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
    add_link_options(-fsanitize=thread)
endif()

# Collects the sources of one tree; new files are picked up at the next build.
function(velto_collect_sources out_var)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARGN})
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()
