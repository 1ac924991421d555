# Fails when a file includes a header of a library that its own library does not link.
# Run by the target "layers" with ROOT and MANIFEST set.

cmake_minimum_required(VERSION 3.25)
include(${MANIFEST})

# The nearest folder at or above <path> that holds a library; empty when there is none.
function(library_folder path result)
    while(path AND NOT DEFINED owners_${path})
        cmake_path(GET path PARENT_PATH path)
    endwhile()
    set(${result} "${path}" PARENT_SCOPE)
endfunction()

foreach(top app framework platform standins ui)
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${top}/*.h ${ROOT}/${top}/*.cpp)
    foreach(file IN LISTS files)
        library_folder(${file} from)
        file(STRINGS ${ROOT}/${file} includes REGEX "^#include \"")
        foreach(include IN LISTS includes)
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${include}")
            library_folder(${header} to)
            if(from AND to)
                list(GET owners_${to} 0 owner)
                if(NOT owner IN_LIST visible_${from})
                    message(SEND_ERROR "${file} includes ${header}, but ${from} does not link ${owner}")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()
