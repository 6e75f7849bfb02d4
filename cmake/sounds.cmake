# The spoken-amount recordings: sound/*.wav beside the executable, made at build time with
# espeak-ng's Mandarin voice and sox. Included from the root list; run with -P to make the files.
#
# The voice "cmn-latn-pinyin" is espeak-ng's Mandarin; the plain "cmn" voice reads characters
# its dictionary lacks (百, 千, 点, 元 ...) as English spellings of their pinyin.

set(PUYITONG_SOUND_WORDS 1 2 3 4 5 6 7 8 9 零 十 百 千 万 亿 点 元 应找)
set(PUYITONG_SOUND_TEXTS 一 二 三 四 五 六 七 八 九 零 十 百 千 万 亿 点 元 应找)

if(CMAKE_SCRIPT_MODE_FILE)
    # Script mode: SOUND_DIR, ESPEAK and SOX are passed with -D.
    file(MAKE_DIRECTORY "${SOUND_DIR}")
    set(raw "${SOUND_DIR}/.raw.wav")
    list(LENGTH PUYITONG_SOUND_WORDS count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        list(GET PUYITONG_SOUND_WORDS ${i} name)
        list(GET PUYITONG_SOUND_TEXTS ${i} text)
        execute_process(COMMAND "${ESPEAK}" -v cmn-latn-pinyin -s 190 -w "${raw}" "${text}"
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "espeak-ng could not speak ${text}")
        endif()
        # Trim the voice's silence so a spoken amount runs at a cashier's pace.
        execute_process(COMMAND "${SOX}" "${raw}" -r 22050 -c 1 -b 16 "${SOUND_DIR}/${name}.wav"
                                silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse
                                pad 0 0.04
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "sox could not write ${name}.wav")
        endif()
    endforeach()
    file(REMOVE "${raw}")
    # The closing chime after a cash sale: two plucked notes.
    execute_process(COMMAND "${SOX}" -n -r 22050 -c 1 -b 16 "${SOUND_DIR}/a5.wav"
                            synth 0.18 pluck E6 : synth 0.45 pluck A5 vol 0.8
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "sox could not write a5.wav")
    endif()
    return()
endif()

find_program(ESPEAK_NG_PROGRAM espeak-ng)
find_program(SOX_PROGRAM sox)
if(NOT ESPEAK_NG_PROGRAM OR NOT SOX_PROGRAM)
    message(WARNING "espeak-ng or sox not found: the program is built without its sound folder")
    return()
endif()

# Custom-command outputs cannot name a target's folder, so follow where the executable goes.
get_target_property(puyitong_bin_dir puyitong RUNTIME_OUTPUT_DIRECTORY)
if(NOT puyitong_bin_dir)
    set(puyitong_bin_dir "${CMAKE_BINARY_DIR}")
endif()
set(PUYITONG_SOUND_DIR "${puyitong_bin_dir}/sound")
set(sound_outputs)
foreach(name IN LISTS PUYITONG_SOUND_WORDS ITEMS a5)
    list(APPEND sound_outputs "${PUYITONG_SOUND_DIR}/${name}.wav")
endforeach()
add_custom_command(
    OUTPUT ${sound_outputs}
    COMMAND ${CMAKE_COMMAND} -DSOUND_DIR=${PUYITONG_SOUND_DIR} -DESPEAK=${ESPEAK_NG_PROGRAM}
            -DSOX=${SOX_PROGRAM} -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Recording the spoken-amount sounds"
    VERBATIM)
add_custom_target(puyitong_sounds ALL DEPENDS ${sound_outputs})
add_dependencies(puyitong puyitong_sounds)
