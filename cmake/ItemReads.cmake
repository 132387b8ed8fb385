# Stops the build at each place in the folders src and host of ROOT that reads a number item otherwise than through
# its declaration in src/common/items, naming the file and the line; else touches STAMP:
#   cmake -D ROOT=<folder> -D STAMP=<file> -P ItemReads.cmake
# A number item is declared there, once, with its rule; elsewhere it is only named. So no file outside those headers
# (and the accessor, common/Item.cpp) calls cfg_get_int, declares an IntItem or a list of them, or makes a rule.
# Comments are not read.
cmake_minimum_required(VERSION 3.25)

set(ways_out
    "cfg_get_int *\\("                                      "reads a number item by a raw cfg_get_int"
    "(^|[^A-Za-z0-9_])IntItem *{"                             "declares an IntItem"
    "IntItem +[A-Za-z_][A-Za-z0-9_]* *=? *{ *[.0-9-]"         "declares an IntItem"
    "IntItems<[^>]*> +k[A-Z][A-Za-z0-9_]* *[{=]"             "declares a list of number items"
    "\\.badText *="                                          "makes a number item's rule on the spot"
    "IntRule *{"                                             "makes a number item's rule on the spot")

set(problems "")
foreach(folder src host)
    file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    list(SORT files)
    foreach(file IN LISTS files)
        if(file MATCHES "/src/common/items/[^/]*$" OR file MATCHES "/src/common/Item\\.(h|cpp)$")
            continue()
        endif()
        file(STRINGS ${file} lines)
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            string(REGEX REPLACE "//.*" "" line "${line}")
            set(index 0)
            list(LENGTH ways_out count)
            while(index LESS count)
                list(GET ways_out ${index} pattern)
                math(EXPR next "${index} + 1")
                list(GET ways_out ${next} what)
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
