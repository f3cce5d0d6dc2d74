-- The language server under Neovim's own client, headless: one case file a run.
--
--   nvim --headless -u NONE -c 'luafile harness.lua'
--   with TOLV_DOC (the tolv-doc program), TOLV_NVIM_CASE (a file of cases/) and
--   TOLV_NVIM_FOLDER (an empty folder for the document).
--
-- A case file returns { text = "the document", run = function(h) ... end }, and may name other
-- files of the folder (files = { ["other.md"] = "its text" }), written before the server starts
-- so that its workspace index finds them. The harness writes the text to a file, edits it, starts `tolv-doc lsp` with vim.lsp.start_client, attaches it to
-- the buffer and waits for the client to be initialized; then run(h) checks what it wants with
-- the helpers below and fails through h.fail / h.check. Afterwards the client is stopped as
-- Neovim stops it (shutdown, then exit) and the server must have ended with status 0.
-- Neovim ends with status 0 when every check held, 1 otherwise (cquit); what failed is on
-- standard error.

local bound_ms = tonumber(os.getenv('TOLV_NVIM_BOUND_MS') or '60000')

local function finish(ok, message)
  if not ok then
    io.stderr:write('FAILED: ' .. tostring(message) .. '\n')
    vim.cmd('cquit 1')
  else
    io.stderr:write('passed\n')
    vim.cmd('qa!')
  end
end

local function main()
  local program = assert(os.getenv('TOLV_DOC'), 'TOLV_DOC is not set')
  local case_path = assert(os.getenv('TOLV_NVIM_CASE'), 'TOLV_NVIM_CASE is not set')
  local folder = assert(os.getenv('TOLV_NVIM_FOLDER'), 'TOLV_NVIM_FOLDER is not set')
  local case = dofile(case_path)

  for name, text in pairs(case.files or {}) do
    local other = assert(io.open(folder .. '/' .. name, 'wb'))
    other:write(text)
    other:close()
  end
  local path = folder .. '/' .. (case.name or 'document.md')
  local file = assert(io.open(path, 'wb'))
  file:write(case.text)
  file:close()
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  local bufnr = vim.api.nvim_get_current_buf()

  local exit_code = nil
  local client_id = vim.lsp.start_client({
    name = 'tolv',
    cmd = { program, 'lsp' },
    root_dir = folder,
    on_exit = function(code, _) exit_code = code end,
  })
  if not client_id then return false, 'the client did not start' end
  vim.lsp.buf_attach_client(bufnr, client_id)
  local client = vim.lsp.get_client_by_id(client_id)
  if not vim.wait(bound_ms, function() return client.initialized end, 10) then
    return false, 'the server was not initialized'
  end

  local h = { bufnr = bufnr, client = client, path = path, uri = vim.uri_from_fname(path),
              folder = folder }
  function h.fail(message) error({ tolv_failure = message }) end
  function h.check(condition, message) if not condition then h.fail(message) end end
  function h.wait(predicate, what)
    if not vim.wait(bound_ms, predicate, 10) then h.fail('waited in vain for ' .. what) end
  end
  -- The buffer's diagnostics once `predicate` (default: there are some) accepts them.
  function h.diagnostics(predicate, what)
    predicate = predicate or function(found) return #found > 0 end
    local found
    h.wait(function()
      found = vim.diagnostic.get(bufnr)
      return predicate(found)
    end, what or 'diagnostics')
    table.sort(found, function(a, b)
      if a.lnum ~= b.lnum then return a.lnum < b.lnum end
      return a.col < b.col
    end)
    return found
  end
  -- A request about this buffer; its result (fails on an error answer or no answer).
  function h.request(method, params)
    params = params or {}
    params.textDocument = params.textDocument or { uri = h.uri }
    local answers, err = vim.lsp.buf_request_sync(bufnr, method, params, bound_ms)
    h.check(answers ~= nil, method .. ': no answer (' .. tostring(err) .. ')')
    local answer = answers[client_id]
    h.check(answer ~= nil, method .. ': no answer from the server')
    h.check(answer.err == nil, method .. ': ' .. vim.inspect(answer.err))
    return answer.result
  end
  -- The buffer's text as one string, lines joined with "\n".
  function h.text() return table.concat(vim.api.nvim_buf_get_lines(bufnr, 0, -1, false), '\n') end

  local ok, failure = pcall(case.run, h)
  if not ok then
    if type(failure) == 'table' and failure.tolv_failure then return false, failure.tolv_failure end
    return false, 'error in the case: ' .. tostring(failure)
  end

  client.stop()
  if not vim.wait(bound_ms, function() return exit_code ~= nil end, 10) then
    return false, 'the server did not end after shutdown and exit'
  end
  if exit_code ~= 0 then return false, 'the server ended with status ' .. tostring(exit_code) end
  return true
end

local ok, result, message = pcall(main)
if not ok then finish(false, result) else finish(result, message) end
