# Writes OUTPUT, a C++ source holding the bytes of each of FILES (paths apart by "|") under its file name,
# as the table DemoGameFiles.h declares: the builder carries the demo game and needs no source tree.
string(REPLACE "|" ";" FILES "${FILES}")
set(velto_embedded_definitions "")
set(velto_embedded_table "")
set(velto_embedded_index 0)
foreach(velto_file ${FILES})
    file(READ ${velto_file} velto_hex HEX)
    string(LENGTH "${velto_hex}" velto_hex_length)
    math(EXPR velto_size "${velto_hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," velto_bytes "${velto_hex}")
    get_filename_component(velto_name ${velto_file} NAME)
    string(APPEND velto_embedded_definitions
        "const unsigned char kBytes${velto_embedded_index}[] = { ${velto_bytes} };\n")
    string(APPEND velto_embedded_table
        "    { \"${velto_name}\", kBytes${velto_embedded_index}, ${velto_size} },\n")
    math(EXPR velto_embedded_index "${velto_embedded_index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by Tools/GameData/EmbedFiles.cmake.\n#include \"Tools/GameData/DemoGameFiles.h\"\n\nnamespace\n{\n"
    "${velto_embedded_definitions}} // namespace\n\nconst EmbeddedFile kDemoGameFiles[] = {\n${velto_embedded_table}};\n"
    "const size_t kDemoGameFileCount = ${velto_embedded_index};\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.new ${OUTPUT})
