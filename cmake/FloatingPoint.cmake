# Floating-point code generation, the same for every build of the project (the engine, its tests and
# the ARM math tests): a build gives one answer whatever machine compiled or runs it. Products are
# never fused into their sums, which would round once where the source rounds twice on targets with
# fused multiply-add, and no flag may trade exact IEEE results for speed or tune to the building
# machine's processor.
add_compile_options(-ffp-contract=off)

foreach(flags_variable CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_C_FLAGS_RELEASE CMAKE_CXX_FLAGS_RELEASE
        CMAKE_C_FLAGS_RELWITHDEBINFO CMAKE_CXX_FLAGS_RELWITHDEBINFO)
    if("${${flags_variable}}" MATCHES "-ffast-math|-Ofast|-march=native|-mtune=native|-ffp-contract=fast")
        message(FATAL_ERROR "${flags_variable} asks for processor- or speed-dependent floating point "
            "(${${flags_variable}}): results would differ between machines")
    endif()
endforeach()
