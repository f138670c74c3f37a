-- Opens a saved session, turns TARWEN's WARMTH and PRESENCE when amounts are
-- given, exports the session's first samples with an export preset, and then
-- saves the session or just closes it. Run by ardour7-lua:
--   render.lua <session folder> <session name> <export preset id> <export folder> <samples> save|close [<warmth> <presence>]
-- Reports, one "tarwen-ardour" line each, the cycle the engine runs, the
-- output latency it compensates, the values as the plug-in reports them,
-- whether the export finished and, last, that the script got to its end.

io.stdout:setvbuf ("line") -- an abort at exit must not swallow the report
local function report (...) print ("tarwen-ardour", ...) end

local folder, name, preset, exportFolder, samples, afterwards = arg[1], arg[2], arg[3], arg[4], tonumber (arg[5]), arg[6]
local amounts = { WARMTH = tonumber (arg[7]), PRESENCE = tonumber (arg[8]) }
assert (load_session (folder, name), "cannot open the session")

local tarwen = Session:route_by_name ("voice"):nth_plugin (0)
local plugin = tarwen:to_insert ():plugin (0)
assert (plugin:name () == "TARWEN", "the voice track's first plug-in is " .. plugin:name ())

for index = 0, plugin:parameter_count () - 1 do
    local amount = amounts[plugin:parameter_label (index)]
    if amount then
        -- The host's normalised value of the plug-in's 0..100 whole-number parameter.
        assert (ARDOUR.LuaAPI.set_processor_param (tarwen, index, amount / 100), "cannot set " .. plugin:parameter_label (index))
    end
end
for index = 0, plugin:parameter_count () - 1 do
    report ("parameter", plugin:parameter_label (index), string.format ("%.9g", ARDOUR.LuaAPI.get_processor_param (tarwen, index, true)))
end

report ("block-size", Session:get_block_size ())
report ("output-latency", Session:worst_output_latency ())

local export = Session:simple_export ()
assert (export:set_preset (preset), "no export preset " .. preset)
export:set_folder (exportFolder)
export:set_range (0, samples)
report ("exported", export:run_export ())

if afterwards == "save" then
    Session:save_state ("", false, false, false, false, false)
end
report ("done")
close_session ()
