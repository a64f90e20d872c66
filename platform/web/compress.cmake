# Writes each file of the site precompressed beside it, for a server that
# sends a file's .br or .gz to a browser that accepts it: gzip -9 always,
# Brotli at its best where an encoder is installed. Files are written only
# when their source changed, so a rebuild costs nothing.
#   cmake -DSITE=DIR -DGZIP=PATH [-DBROTLI=PATH] -P compress.cmake
file(GLOB files "${SITE}/*.html" "${SITE}/*.js" "${SITE}/*.css" "${SITE}/*.wasm")
foreach(file IN LISTS files)
    foreach(kind gz br)
        if(kind STREQUAL "br" AND NOT BROTLI)
            file(REMOVE "${file}.br")
            continue()
        endif()
        if(EXISTS "${file}.${kind}" AND "${file}.${kind}" IS_NEWER_THAN "${file}")
            continue()
        endif()
        if(kind STREQUAL "gz")
            # -n: no name or time stamp inside, so that a build gives the same bytes.
            execute_process(COMMAND "${GZIP}" -9 -n -c "${file}" OUTPUT_FILE "${file}.gz" RESULT_VARIABLE result)
        else()
            execute_process(COMMAND "${BROTLI}" -q 11 -f -o "${file}.br" "${file}" RESULT_VARIABLE result)
        endif()
        if(NOT result EQUAL 0)
            file(REMOVE "${file}.${kind}")
            message(FATAL_ERROR "compressing ${file} failed (${result})")
        endif()
    endforeach()
endforeach()
