-- The README's Neovim set-up, as a reader copies it into init.lua, reaches the server's
-- completion through 'omnifunc' (the only way Neovim asks a server for completion before 0.10).
--
--   nvim --headless -u NONE -c 'luafile readme_setup.lua'
--   with TOLV_README (README.md), TOLV_NVIM_FOLDER (an empty folder) and tolv-doc on PATH.
--
-- The first Lua block after "Neovim (0.7" in the README is run, a Markdown file is opened, and
-- once the server is attached the buffer's 'omnifunc' is called as Ctrl-X Ctrl-O calls it, at
-- "See [Me". Its answer comes back through complete(), which works in Insert mode only: a
-- headless Neovim cannot stay in Insert mode while it waits, so complete() and mode() are
-- stood in for, and the items the omnifunc hands to complete() are checked. Neovim ends with
-- 0 when the heading was offered, 1 otherwise; what failed is on standard error.

local bound_ms = tonumber(os.getenv('TOLV_NVIM_BOUND_MS') or '60000')

local function main()
  local readme_path = assert(os.getenv('TOLV_README'), 'TOLV_README is not set')
  local readme = assert(io.open(readme_path, 'rb')):read('*a')
  local folder = assert(os.getenv('TOLV_NVIM_FOLDER'), 'TOLV_NVIM_FOLDER is not set')
  local snippet = readme:match('Neovim %(0%.7.-```lua\n(.-)```')
  if not snippet then return false, 'the README has no Lua block after "Neovim (0.7"' end
  local chunk, problem = loadstring(snippet, 'README.md')
  if not chunk then return false, 'the README\'s block does not load: ' .. problem end
  chunk()

  local path = folder .. '/document.md'
  local file = assert(io.open(path, 'wb'))
  file:write('# Methods\n\n[site]: http://example.com\n\nSee [Me\n')
  file:close()
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  vim.cmd('setfiletype markdown')
  local attached = vim.wait(bound_ms, function()
    local clients = vim.lsp.buf_get_clients(0)
    return clients[1] ~= nil and clients[1].initialized
  end, 10)
  if not attached then return false, 'no server attached to the Markdown buffer' end
  if vim.bo.omnifunc == '' then return false, 'the set-up leaves \'omnifunc\' empty: completion is unreachable' end

  local offered
  vim.fn.mode = function() return 'i' end
  vim.fn.complete = function(_, items) offered = items end
  vim.api.nvim_win_set_cursor(0, { 5, 7 })
  vim.api.nvim_eval(vim.bo.omnifunc .. "(1, '')")
  vim.api.nvim_eval(vim.bo.omnifunc .. "(0, 'Me')")
  if not vim.wait(bound_ms, function() return offered ~= nil end, 10) then
    return false, 'the omnifunc handed no items to complete()'
  end
  for _, item in ipairs(offered) do
    if item.word:find('^Methods') then return true end
  end
  return false, 'the heading was not offered: ' .. vim.inspect(offered)
end

local ok, result, message = pcall(main)
if ok and result then
  io.stderr:write('passed\n')
  vim.cmd('qa!')
else
  io.stderr:write('FAILED: ' .. tostring(ok and message or result) .. '\n')
  vim.cmd('cquit 1')
end
