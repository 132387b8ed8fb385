# Stops the build at each place in the folders src and host of ROOT that reads an item, a number or a text, otherwise
# than through its declaration in src/common/items, naming the file and the line; else touches STAMP:
#   cmake -D ROOT=<folder> -D STAMP=<file> -P ItemReads.cmake
# An item is declared there, once, a number with its rule; elsewhere it is only named. So no file outside those headers
# (and the accessor, common/Item.cpp) names a reading accessor of the platform's items (cfg_get_int, cfg_get_string and
# its other names, cfg_has_item), declares an item or a list of them at a number of its own, or makes a rule; and
# outside the settings facades none builds a text item from a section and a key, or reads a number item as a text; nor,
# outside them and the console's commands, reads an item as it is shown, by the declared rule.
# Comments are not read.
cmake_minimum_required(VERSION 3.25)

set(ways_out
    "(^|[^A-Za-z0-9_])(cfg_get_int|cfg_get_string|setting_get_string|network_get_string|cfg_has_item)([^A-Za-z0-9_]|$)"
    "reads an item by a raw accessor"
    "(^|[^A-Za-z0-9_])IntItem *{"                             "declares an IntItem"
    "IntItem +[A-Za-z_][A-Za-z0-9_]* *=? *{ *[.0-9-]"         "declares an IntItem"
    "IntItems<[^>]*> +k[A-Z][A-Za-z0-9_]* *[{=]"             "declares a list of number items"
    "(^|[^A-Za-z0-9_])TextItem *{ *[.0-9-]"                  "declares a TextItem"
    "TextItem +[A-Za-z_][A-Za-z0-9_]* *=? *{ *[.0-9-]"        "declares a TextItem"
    "TextItems<[^>]*> +k[A-Z][A-Za-z0-9_]* *[{=]"            "declares a list of text items"
    "\\.badText *="                                          "makes a number item's rule on the spot"
    "IntRule *{"                                             "makes a number item's rule on the spot")
# Only the facades in src/settings, which tie the records of the web server and the screens to items by their places
# and decide nothing, build a text item from a section and a key, and read a number as the text that it is stored as.
set(facade_ways_out
    "TextItem +[A-Za-z_][A-Za-z0-9_]* *=? *{ *[^ }]"          "declares a TextItem at a place of its own"
    "TextItem *{[^}]*} *\\.(Get|GetOr|CopyTo|NamedAmong|NameAmong) *\\(" "reads a TextItem made on the spot"
    "(^|[^A-Za-z0-9_])AsText *\\( *item::"                    "reads a number item as a text")

# What a read by the declared rule gives, and the rule, are for the console's notes and the settings facades, which
# show items and decide nothing; a decision reads the item itself.
set(shown_ways_out
    "(^|[^A-Za-z0-9_])(cfg_int_in_effect|cfg_declared_int)([^A-Za-z0-9_]|$)" "reads an item as it is shown")

set(problems "")
foreach(folder src host)
    file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    list(SORT files)
    foreach(file IN LISTS files)
        if(file MATCHES "/src/common/items/[^/]*$" OR file MATCHES "/src/common/Item\\.(h|cpp)$")
            continue()
        endif()
        set(patterns ${ways_out})
        if(NOT file MATCHES "/src/settings/")
            list(APPEND patterns ${facade_ways_out})
            if(NOT file MATCHES "/host/StoreCommands\\.cpp$")
                list(APPEND patterns ${shown_ways_out})
            endif()
        endif()
        file(STRINGS ${file} lines)
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            string(REGEX REPLACE "//.*" "" line "${line}")
            set(index 0)
            list(LENGTH patterns count)
            while(index LESS count)
                list(GET patterns ${index} pattern)
                math(EXPR next "${index} + 1")
                list(GET patterns ${next} what)
                if(line MATCHES "${pattern}")
                    string(STRIP "${line}" shown)
                    string(APPEND problems "${file}:${number}: ${what}; declare the item in src/common/items and read "
                                           "it through its declaration: ${shown}\n")
                endif()
                math(EXPR index "${index} + 2")
            endwhile()
        endforeach()
    endforeach()
endforeach()
if(NOT problems STREQUAL "")
    message(FATAL_ERROR "${problems}")
endif()
file(TOUCH ${STAMP})
